#!/usr/bin/env python3
"""Writes the eight parking levels under `Levels` in assets/scenes/ParkingGameplay.json (the rest
of the scene is kept). Run from the repository, then format the file:
    tools/gen_parking.py && build/dev/scenefmt assets/scenes/ParkingGameplay.json

Every level starts with the car at the origin area heading +z and puts its bay where a straight
run cannot reach it: a wall or a row of cars stands across the straight line, and the bay lies
round a turn, behind a gate, up a ramp or in a garage that is backed into.
"""
import json, math, os, sys

from level_common import r3, star_times

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
Y = 0.55  # the car's start height over the lot

# The autopilot's time on each level, the slowest of the six cars (game seconds from the start
# marker to the bay, measured with `autopilot`; see the README). Three stars ask for a time
# within 10 % of it, two within 50 %; any finish earns one.
AUTOPILOT_SECONDS = [12.66, 16.28, 19.82, 30.42, 18.82, 30.42, 20.74, 21.72]


class Level:
    def __init__(self, start=(0.0, 0.0), heading=0.0):
        self.children = [{'name': 'Start', 'transform': {
            'position': r3([start[0], Y, start[1]]), 'rotation': [0, heading, 0]}}]
        self.points = []

    def piece(self, prefab, pos, yaw=0.0, scale=None, name=None):
        o = {'prefab': prefab, 'transform': {'position': r3(pos)}}
        if name: o['name'] = name
        if yaw: o['transform']['rotation'] = [0, round(yaw, 3), 0]
        if scale: o['transform']['scale'] = r3(scale)
        self.children.append(o)

    def wall(self, x1, z1, x2, z2):
        """A wall from one end to the other (the prefab is 10 m long)."""
        dx, dz = x2 - x1, z2 - z1
        length = math.hypot(dx, dz)
        self.piece('Parking/Wall', [(x1 + x2) / 2, 0, (z1 + z2) / 2],
                   math.degrees(math.atan2(dx, dz)), [1, 1, length / 10])

    def cones(self, x1, z1, x2, z2, spacing=2.0):
        n = max(1, int(round(math.hypot(x2 - x1, z2 - z1) / spacing)))
        for i in range(n + 1):
            t = i / n
            self.piece('Parking/Cone', [x1 + (x2 - x1) * t, 0, z1 + (z2 - z1) * t])

    def car(self, x, z, yaw=0.0):
        self.piece('Parking/ParkedCar', [x, 0, z], yaw)

    def bay(self, x, z, yaw=0.0, y=0.0, marked=False):
        self.piece('Parking/MarkedBay' if marked else 'Parking/Bay', [x, y, z], yaw)

    def line(self, *points):
        """The autopilot's line: (x, z, km/h), or (x, y, z, km/h) on a deck."""
        for p in points:
            self.points.append(r3([p[0], 0, p[1]]) + [p[2]] if len(p) == 3 else r3(p[:3]) + [p[3]])

    def level(self, index):
        return {'name': 'Level%d' % index, 'active': False, 'components': [
            {'type': 'ParkingLevel', 'fields': {'_startPosition': './Start'}},
            {'type': 'Waypoints', 'fields': {'points': self.points}},
            star_times(AUTOPILOT_SECONDS[index])], 'children': self.children}


def levels():
    out = []

    # 1 First turn: a wide cone lane, a wall at its end, the bay round an easy right turn.
    L = Level()
    L.cones(-3.5, 2, -3.5, 20)
    L.cones(3.5, 2, 3.5, 14)
    L.wall(-8, 34, 8, 34)
    L.bay(9.5, 24, 90)
    L.cones(6, 20.5, 14, 20.5)
    L.cones(6, 27.5, 14, 27.5)
    L.line((0, 12, 12), (1.5, 20, 8), (6, 24, 6), (11, 24, 0))
    out.append(L.level(0))

    # 2 Between parked cars: up a lane, then a right turn into a slot in a row of cars.
    L = Level((-3, 0))
    L.wall(-7, 0, -7, 44)
    L.wall(-7, 44, 12, 44)
    for z in (16.4, 19.8, 23.2, 26.6, 33.4, 36.8, 40.2):
        L.car(7, z, 90)
    L.bay(7, 30, 90)
    L.line((-3, 14, 12), (-3, 22, 8), (-1, 27.5, 6), (3, 30, 6), (9, 30, 0))
    out.append(L.level(1))

    # 3 Narrow gate: a wall across the lot with a gate 4.2 m wide (1.2 m to spare on each side of
    # the widest car) off to the side; the cones of the lane beyond stand clear of the wall's ends,
    # where a car scraping past would wedge one.
    L = Level()
    L.wall(-12, 20, 2.9, 20)
    L.wall(7.1, 20, 16, 20)
    L.cones(2.9, 22.5, 2.9, 27)
    L.cones(7.1, 22.5, 7.1, 27)
    L.bay(5, 31)
    L.wall(0, 38, 10, 38)
    L.line((0, 4, 8), (2.5, 10, 7), (5, 16, 6), (5, 24, 5), (5, 33, 0))
    out.append(L.level(2))

    # 4 Reverse into a garage: drive past its door, stop, and back in.
    L = Level((3, 0))
    L.wall(-11, 27.6, -18.2, 27.6)
    L.wall(-11, 32.4, -18.2, 32.4)
    L.wall(-18, 27.4, -18, 32.6)
    L.bay(-13.5, 30, -90)
    L.wall(-4, 48, 10, 48)
    L.line((3, 20, 15), (3, 40, 0), (2.397, 36.58, -5), (0.071, 32.929, -5), (-3.58, 30.603, -5),
           (-7, 30, -4), (-10.5, 30, -3), (-13.5, 30, 0))
    out.append(L.level(3))

    # 5 Ramp up to a deck: a right turn onto a ramp, the bay at the far end of the deck.
    L = Level((-8, 0))
    L.piece('Stunts/Ramp', [6, 0.6, 14], 90, [5, 1.2, 8], 'Ramp')
    L.piece('Stunts/Deck', [18, 0.6, 14], 0, [16, 1.2, 14], 'Deck')
    L.bay(20, 14, 90, y=1.2)
    L.wall(-12, 30, 4, 30)
    L.line((-8, 5, 10), (-6.5, 10, 8), (-3, 13.5, 8), (2, 14, 10), (10, 1.2, 14, 8),
           (22, 1.2, 14, 0))
    out.append(L.level(4))

    # 6 Reverse between parked cars: past the row, then back into the gap.
    L = Level((-3, 0))
    L.bay(13.5, 30, 90)
    for z in (23.2, 26.6, 33.4, 36.8):
        L.car(13.5, z, 90)
    L.wall(17.5, 20, 17.5, 40)
    L.wall(-8, 48, 8, 48)
    L.line((-3, 20, 15), (-3, 40, 0), (-2.397, 36.58, -5), (-0.071, 32.929, -5), (3.58, 30.603, -5),
           (7, 30, -4), (10.5, 30, -3), (13.5, 30, 0))
    out.append(L.level(5))

    # 7 S-bend between walls.
    L = Level()
    L.wall(-4.5, 0, -4.5, 9)
    L.wall(4.5, 0, 4.5, 9)
    L.wall(-4.5, 12, -14.5, 28)
    L.wall(4.5, 12, -5.5, 28)
    L.wall(-14.5, 28, -14.5, 56)
    L.wall(-5.5, 28, -5.5, 56)
    L.wall(-4.5, -3, 4.5, -3)
    L.wall(-14.5, 58, -5.5, 58)
    L.bay(-10, 52)
    L.line((0, 8, 12), (-1.5, 14, 10), (-8, 25, 10), (-10, 33, 10), (-10, 44, 8), (-10, 52, 0))
    out.append(L.level(6))

    # 8 The marked bay: through a gate off the line, then a right turn into a slot in a row of
    # cars.
    L = Level()
    L.wall(-14, 16, -5.7, 16)
    L.wall(-2.3, 16, 12, 16)
    L.wall(-10, 16, -10, 48)
    L.wall(-10, 48, 12, 48)
    for z in (25.8, 29.2, 32.6, 39.4, 42.8):
        L.car(7.5, z, 90)
    L.bay(7.5, 36, 90, marked=True)
    L.line((0, 3, 8), (-2, 8, 7), (-4, 13, 6), (-4, 22, 8), (-4, 29, 6), (-1.5, 34, 6),
           (3, 36, 6), (9, 36, 0))
    out.append(L.level(7))
    return out


def main():
    path = os.path.join(ROOT, 'assets', 'scenes', 'ParkingGameplay.json')
    with open(path) as f:
        scene = json.load(f)
    next(o for o in scene['objects'] if o.get('name') == 'Levels')['children'] = levels()
    scene.pop('comment', None)
    scene = dict(comment='The parking levels: each Level is one lot with its bay; ParkingGameplay '
                         'activates the one stored under SelectedParkingLevel. The Levels are '
                         'written by tools/gen_parking.py.', **scene)
    with open(path, 'w') as f:
        json.dump(scene, f, indent=2)
        f.write('\n')


if __name__ == '__main__':
    main()
