#!/usr/bin/env python3
"""Writes the two NMEA logs the tests replay (RMC + GGA + GSA per fix, valid checksums, CRLF).

walk.nmea: 60 fixes of a short walk logged at 5 Hz, heading north-east from 46.4970 N 9.8410 E and
climbing slowly (0.05 m a fix). Fix 37 has an HDOP of 25 (a poor fix under trees).

hill.nmea: 41 fixes logged at 5 Hz, heading north from 46.4990 N 9.8440 E at 3.5 m/s (0.7 m a
fix), over rises and dips. The heights are given at every fifth fix (one a second, 3.5 m apart)
and run straight between them, so the sum of the log's rises fix by fix is the sum of the rises
between those fixes (6.30 m); the top (1827.05 m) is fix 35, the last is lower.

Run it again only to change a walk; the tests read the committed files.
"""
import math
from functools import reduce

VARIATION_E = 2.9        # magnetic variation, degrees east
RECEIVER_GEOID = 47.6    # the receiver's own geoid separation (GGA field 11)
VDOP = 1.4

WALK_START = (46.4970, 9.8410)
WALK_MSL = 1842.0
WALK_STEP_M = 0.28       # about 1.4 m/s at 5 Hz
WALK_COURSE = 45.0       # degrees
WALK_BAD_FIX = 37

HILL_START = (46.4990, 9.8440)
HILL_STEP_M = 0.7        # 3.5 m/s at 5 Hz
HILL_COURSE = 0.0
HILL_EVERY = 5           # fixes between two given heights
HILL_MSL = [1822.00, 1823.20, 1824.35, 1823.90, 1825.15, 1826.40, 1825.60, 1827.05, 1826.30]


def checksum(body):
    return reduce(lambda acc, ch: acc ^ ord(ch), body, 0)


def sentence(body):
    return "$%s*%02X" % (body, checksum(body))


def ddmm(value, width):
    degrees = int(abs(value))
    minutes = (abs(value) - degrees) * 60.0
    return "%0*d%08.5f" % (width, degrees, minutes)


def position(start, course, metres):
    north = metres * math.cos(math.radians(course))
    east = metres * math.sin(math.radians(course))
    lat = start[0] + north / 6371000.0 * 180.0 / math.pi
    lon = start[1] + east / (6371000.0 * math.cos(math.radians(start[0]))) * 180.0 / math.pi
    return lat, lon


def epoch(time, lat, lon, knots_text, course, hdop, msl):
    """The RMC, GGA and GSA of one fix at `time` (hhmmss.ss); knots_text is the speed as written."""
    lat_s, lon_s = ddmm(lat, 2), ddmm(lon, 3)
    pdop = math.ceil(math.hypot(hdop, VDOP) * 10) / 10
    return [sentence("GPRMC,%s,A,%s,N,%s,E,%s,%.1f,150624,%.1f,E,A"
                     % (time, lat_s, lon_s, knots_text, course, VARIATION_E)),
            sentence("GPGGA,%s,%s,N,%s,E,1,09,%.1f,%.2f,M,%.1f,M,,"
                     % (time, lat_s, lon_s, hdop, msl, RECEIVER_GEOID)),
            sentence("GPGSA,A,3,02,05,07,09,13,15,18,21,30,,,,%.1f,%.1f,%.1f" % (pdop, hdop, VDOP))]


def write_lines(path, lines):
    with open(path, "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


def write_log(path, hour_minute, knots, course, fixes):
    """fixes: (lat, lon, hdop, msl) at 5 Hz from hh:mm:00.00."""
    lines = []
    for i, (lat, lon, hdop, msl) in enumerate(fixes):
        centis = i * 20
        time = "%s%02d.%02d" % (hour_minute, centis // 100, centis % 100)
        lines += epoch(time, lat, lon, "%.1f" % knots, course, hdop, msl)
    write_lines(path, lines)


def walk_fixes():
    for i in range(60):
        lat, lon = position(WALK_START, WALK_COURSE, i * WALK_STEP_M)
        yield lat, lon, 25.0 if i == WALK_BAD_FIX else 0.9, WALK_MSL + 0.05 * i


def hill_fixes():
    for i in range(HILL_EVERY * (len(HILL_MSL) - 1) + 1):
        lat, lon = position(HILL_START, HILL_COURSE, i * HILL_STEP_M)
        k, r = divmod(i, HILL_EVERY)
        msl = HILL_MSL[k] if r == 0 else HILL_MSL[k] + (HILL_MSL[k + 1] - HILL_MSL[k]) * r / HILL_EVERY
        yield lat, lon, 0.9, msl


def main():
    write_log("walk.nmea", "0730", 2.7, WALK_COURSE, walk_fixes())
    write_log("hill.nmea", "0800", 6.8, HILL_COURSE, hill_fixes())


if __name__ == "__main__":
    main()
