#!/usr/bin/env python3
"""Writes walk.nmea: 60 fixes of a short walk logged at 5 Hz (RMC + GGA + GSA per fix, valid
checksums), heading north-east from 46.4970 N 9.8410 E and climbing slowly. Fix 37 has an HDOP of
25 (a poor fix under trees). Run it again only to change the walk; the tests read the committed file.
"""
import math
from functools import reduce

START_LAT, START_LON = 46.4970, 9.8410
START_MSL = 1842.0
STEP_M = 0.28            # about 1.4 m/s at 5 Hz
COURSE = 45.0            # degrees
VARIATION_E = 2.9        # magnetic variation, degrees east
BAD_FIX = 37


def checksum(body):
    return reduce(lambda acc, ch: acc ^ ord(ch), body, 0)


def sentence(body):
    return "$%s*%02X" % (body, checksum(body))


def ddmm(value, width):
    degrees = int(abs(value))
    minutes = (abs(value) - degrees) * 60.0
    return "%0*d%08.5f" % (width, degrees, minutes)


def main():
    lines = []
    for i in range(60):
        north = i * STEP_M * math.cos(math.radians(COURSE))
        east = i * STEP_M * math.sin(math.radians(COURSE))
        lat = START_LAT + north / 6371000.0 * 180.0 / math.pi
        lon = START_LON + east / (6371000.0 * math.cos(math.radians(START_LAT))) * 180.0 / math.pi
        centis = i * 20
        time = "0730%02d.%02d" % (centis // 100, centis % 100)
        hdop = 25.0 if i == BAD_FIX else 0.9
        msl = START_MSL + 0.05 * i
        lat_s, lon_s = ddmm(lat, 2), ddmm(lon, 3)
        lines.append(sentence("GPRMC,%s,A,%s,N,%s,E,2.7,%.1f,150624,%.1f,E,A"
                              % (time, lat_s, lon_s, COURSE, VARIATION_E)))
        lines.append(sentence("GPGGA,%s,%s,N,%s,E,1,09,%.1f,%.2f,M,47.6,M,,"
                              % (time, lat_s, lon_s, hdop, msl)))
        vdop = 1.4
        pdop = math.ceil(math.hypot(hdop, vdop) * 10) / 10
        lines.append(sentence("GPGSA,A,3,02,05,07,09,13,15,18,21,30,,,,%.1f,%.1f,%.1f"
                              % (pdop, hdop, vdop)))
    with open("walk.nmea", "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
