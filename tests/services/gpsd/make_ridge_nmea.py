#!/usr/bin/env python3
"""Writes ridge.nmea, the walk the gpsd test replays through gpsfake (RMC + GGA + GSA per fix,
valid checksums, CRLF; the sentence helpers are those of ../providers/make_walk_nmea.py).

Logged every 2 s from 09:00:00 on 2024-06-15 at 46.5010 N 9.8470 E: first 2 minutes standing (60
fixes at the start point, 1655.00 m, while gpsd finds the device), then a 10-minute walk of 300
fixes, each 3.2 m (1.6 m/s) from the one before, bending between 20 and 70 degrees and climbing
over two rises: height 1655 + 18 sin(2 pi k / 150) + 0.05 k metres at step k (1..300).

Run it again only to change the walk; the test reads the committed file.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "providers"))
from make_walk_nmea import epoch, write_lines  # noqa: E402

START = (46.5010, 9.8470)
START_MSL = 1655.0
STANDING = 60
WALK = 300
STEP_M = 3.2
INTERVAL_S = 2
HDOP = 0.9


def course(k):
    return 45.0 - 25.0 * math.cos(2 * math.pi * k / WALK)


def msl(k):
    return START_MSL + 18.0 * math.sin(2 * math.pi * k / 150) + 0.05 * k


def fixes():
    lat, lon = START
    for _ in range(STANDING):
        yield lat, lon, START_MSL, 0.0, course(0)
    for k in range(1, WALK + 1):
        c = math.radians(course(k))
        lat += STEP_M * math.cos(c) / 6371000.0 * 180.0 / math.pi
        lon += STEP_M * math.sin(c) / (6371000.0 * math.cos(math.radians(lat))) * 180.0 / math.pi
        yield lat, lon, msl(k), STEP_M / INTERVAL_S / 0.514444, course(k)


def main():
    lines = []
    for i, (lat, lon, height, knots, heading) in enumerate(fixes()):
        seconds = i * INTERVAL_S
        time = "09%02d%02d.00" % (seconds // 60, seconds % 60)
        lines += epoch(time, lat, lon, "%.2f" % knots, heading, HDOP, height)
    write_lines(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ridge.nmea"), lines)


if __name__ == "__main__":
    main()
