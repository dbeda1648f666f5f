#!/usr/bin/env python3
"""Writes the stunt courses: the banked turn prefabs (assets/prefabs/Stunts/TurnRight.json and
TurnLeft.json) and the eight courses under `Levels` in assets/scenes/StuntsGameplay.json (the rest
of the scene is kept). Run from the repository, then format what it wrote:
    tools/gen_stunts.py && build/dev/scenefmt assets/scenes/StuntsGameplay.json assets/prefabs/Stunts

A course is a list of pieces laid end to end by a turtle that knows where the road goes next; from
the same list come the autopilot's line, the checkpoints and the fail volumes under the course.
The road's top is at y = 10; the inner edges of the banked turns sink to 8.3, and the fail volumes
(y 0 to 7) stay under all of it.
"""
import json, math, os, sys

from level_common import r3, star_times

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
ROAD = 10.0          # the road's top
FAIL_TOP = 7.0       # fail volumes fill the drop from the ground up to here, under every road
ROAD_WIDTH = 14.0    # of the decks, and of the banked turns they join
TURN_RADIUS = 30.0   # of the banked quarter turns, to the centre line
TURN_WIDTH = ROAD_WIDTH
TURN_SEGMENTS = 36
TURN_BANK = 14.0     # degrees at the middle of a turn, none where it meets the road

# The autopilot's time on each course, the slowest of the six cars (game seconds from the start
# marker to the finish, measured with `autopilot`; see the README). Three stars ask for a time
# within 10 % of it, two within 50 %; any finish earns one.
AUTOPILOT_SECONDS = [14.98, 21.68, 35.86, 39.98, 42.12, 48.84, 56.06, 59.68]


def segment(name, pos, rot, scale, color):
    return {'name': name, 'transform': {'position': r3(pos), 'rotation': r3(rot), 'scale': r3(scale)},
            'components': [{'type': 'MeshRenderer', 'fields': {'shape': 'box', 'color': color}},
                           {'type': 'BoxCollider', 'fields': {}}]}


def turn_prefab(right):
    """A banked quarter turn of TURN_RADIUS entered at the origin heading +z. Each segment is
    tilted about the centre line, which stays at the road's height so the turn meets the road
    without a step; the inner edge sinks by up to half the width times the bank's sine
    (1.7 m), which FAIL_TOP leaves room for. Away from the centre line neighbouring segments
    meet with a step, their difference in bank times the distance out: 36 segments and 14
    degrees keep it under 9 cm where a car's wheels run 4 m out and 15 cm at the edge (18
    segments and 18 degrees left 38 cm steps, which stopped a car in a few metres)."""
    side = 1 if right else -1
    step = math.radians(90.0 / TURN_SEGMENTS)
    children = []
    for i in range(TURN_SEGMENTS):
        t = (i + 0.5) / TURN_SEGMENTS
        a = (i + 0.5) * step                              # heading change at the segment's middle
        cx = side * (TURN_RADIUS - TURN_RADIUS * math.cos(a))
        cz = TURN_RADIUS * math.sin(a)
        bank = TURN_BANK * math.sin(math.pi * t)           # degrees, outer edge up
        roll = -side * bank
        yaw = side * math.degrees(a)
        color = '#6A6C70FF' if i % 3 == 0 else '#3A3C40FF'
        children.append(segment('Seg%d' % i, [cx, -0.2, cz], [0, yaw, roll],
                                [TURN_WIDTH, 0.4, TURN_RADIUS * step * 1.08], color))
    children.append({'name': 'Exit', 'transform': {
        'position': [side * TURN_RADIUS, 0, TURN_RADIUS], 'rotation': [0, side * 90, 0]}})
    return {'comment': 'Written by tools/gen_stunts.py (then scenefmt); edit the generator, not '
                       'this file.',
            'name': 'TurnRight' if right else 'TurnLeft', 'children': children}


class Course:
    """Lays pieces along the road from a start pose; heading 0 is +z, 90 is +x (a right turn)."""

    def __init__(self, name, x=0.0, z=0.0, heading=0.0):
        self.name = name
        self.x, self.z, self.h = x, z, heading
        self.children = []
        self.points = []        # the autopilot's line: [x, y, z, km/h]
        self.boost = []
        self.straight = []      # points driven toward with the wheel centred (the loop)
        self.checkpoints = []
        self.counts = {}
        self.turns = 0
        self.jumps = 0
        self.extent = [x, x, z, z]
        self.add('Stunts/Start', 'Start', [x, ROAD + 0.7, z], [0, heading, 0])
        # Road behind the start too, so the car stands on it whole.
        bx, bz = self.fwd(-6)
        self.add('Stunts/Deck', 'Back', [bx, ROAD - 0.5, bz], [0, heading, 0],
                 [ROAD_WIDTH, 1, 12])

    # --- geometry ---
    def fwd(self, d, side=0.0):
        h = math.radians(self.h)
        return (self.x + d * math.sin(h) + side * math.cos(h),
                self.z + d * math.cos(h) - side * math.sin(h))

    def grow(self, x, z, r=0.0):
        e = self.extent
        e[0], e[1] = min(e[0], x - r), max(e[1], x + r)
        e[2], e[3] = min(e[2], z - r), max(e[3], z + r)

    def advance(self, d):
        self.x, self.z = self.fwd(d)
        self.grow(self.x, self.z, 8)

    def unique(self, base):
        n = self.counts.get(base, 0)
        self.counts[base] = n + 1
        return '%s%d' % (base, n)

    def add(self, prefab, name, pos, rot=None, scale=None, fields=None):
        o = {'prefab': prefab, 'name': name, 'transform': {'position': r3(pos)}}
        if rot is not None: o['transform']['rotation'] = r3(rot)
        if scale is not None: o['transform']['scale'] = r3(scale)
        if fields: o['fields'] = fields
        self.children.append(o)
        return o

    def point(self, d, kmh, side=0.0, boost=False, straight=False):
        x, z = self.fwd(d, side)
        if boost: self.boost.append(len(self.points))
        if straight: self.straight.append(len(self.points))
        self.points.append(r3([x, ROAD + 0.7, z]) + [kmh])

    # --- pieces ---
    def deck(self, length, width=ROAD_WIDTH, kmh=90, prefab='Stunts/Deck', base='Deck', line=True):
        x, z = self.fwd(length / 2)
        self.add(prefab, self.unique(base), [x, ROAD - 0.5, z], [0, self.h, 0], [width, 1, length])
        if line: self.point(length - 4, kmh)
        self.grow(x, z, width)
        self.advance(length)

    def beam(self, length, width=3.4, kmh=65):
        self.point(2, kmh)
        self.deck(length, width, kmh, 'Stunts/Beam', 'Beam')

    def jump(self, gap, run=40.0, height=2.5, length=12.0, kmh=90, width=10.0, boost=False):
        """A deck of `run` metres ending in a ramp, then `gap` metres of air."""
        self.point(2, kmh, boost=boost)
        self.deck(run, kmh=kmh, line=False)
        x, z = self.fwd(-length / 2)
        self.add('Stunts/Ramp', self.unique('Ramp'), [x, ROAD + height / 2, z], [0, self.h, 0],
                 [width, height, length])
        self.point(0, kmh, boost=boost)
        self.advance(gap)
        self.jumps += 1

    def turn(self, right, kmh=55):
        self.add('Stunts/TurnRight' if right else 'Stunts/TurnLeft', self.unique('Turn'),
                 [self.x, ROAD, self.z], [0, self.h, 0])
        side = 1 if right else -1
        cx, cz = self.fwd(0, side * TURN_RADIUS)
        for deg in (0, 30, 60):
            a = math.radians(deg)
            self.point(TURN_RADIUS * math.sin(a), kmh, side * TURN_RADIUS * (1 - math.cos(a)))
        ex, ez = self.fwd(TURN_RADIUS, side * TURN_RADIUS)
        self.grow(cx, cz, TURN_RADIUS + TURN_WIDTH)
        self.x, self.z = ex, ez
        self.h += side * 90
        self.point(2, kmh)
        self.turns += 1

    def checkpoint(self, d=6.0):
        x, z = self.fwd(d)
        i = len(self.checkpoints)
        name = 'Checkpoint%d' % i
        self.add('Stunts/Checkpoint', name, [x, ROAD + 0.7, z], [0, self.h, 0],
                 fields={'StuntsCheckpoint': {'_checkpointIndex': i}})
        self.checkpoints.append('./' + name)

    def pickup(self, d, diamond=False, side=0.0):
        x, z = self.fwd(d, side)
        kind = 'Diamond' if diamond else 'Cash'
        self.add('Stunts/' + kind, self.unique(kind), [x, ROAD + 1, z])

    def gate(self, d, seconds, wait=0.5, size=(3, 2, 3)):
        """Two blocks sliding in from the road's edges `d` metres ahead, in turn, to 1.5 m from the
        centre line: the road narrows to one side and then the other, the middle stays open."""
        self.mover(d, -6.5, -3.0, seconds, wait, size)
        self.mover(d, 3.0, 6.5, seconds, wait, size)

    def mover(self, d, side_a, side_b, seconds, wait=0.5, size=(3, 2, 3)):
        """A block shuttling across the road `d` metres ahead, between two offsets from the line."""
        ax, az = self.fwd(d, side_a)
        bx, bz = self.fwd(d, side_b)
        y = ROAD + size[1] / 2
        self.add('Stunts/Mover', self.unique('Mover'), [ax, y, az], [0, self.h, 0], list(size),
                 {'MovingPart': {'pointA': r3([ax, y, az]), 'pointB': r3([bx, y, bz]),
                                 'MovingTime': seconds, 'WaitingTime': wait}})

    def block(self, d, side, size=(2.5, 2.5, 2.5)):
        x, z = self.fwd(d, side)
        self.add('Stunts/Block', self.unique('Block'), [x, ROAD + size[1] / 2, z], [0, self.h, 0],
                 list(size))

    def finish(self, run=40.0):
        self.point(2, 70)
        self.deck(run, kmh=60, line=False)
        x, z = self.fwd(-run / 2)
        self.add('Stunts/Finish', 'Finish', [x, ROAD, z], [0, self.h, 0])
        self.point(-run / 2 + 10, 40)

    # --- the level object ---
    def fail_zones(self, cell=100.0, margin=40.0):
        x0, x1, z0, z1 = self.extent
        x0 -= margin; x1 += margin; z0 -= margin; z1 += margin
        nx = max(1, math.ceil((x1 - x0) / cell))
        nz = max(1, math.ceil((z1 - z0) / cell))
        sx, sz = (x1 - x0) / nx, (z1 - z0) / nz
        k = 0
        for i in range(nx):
            for j in range(nz):
                self.add('Stunts/FailZone', 'FailZone%d' % k,
                         [x0 + (i + 0.5) * sx, FAIL_TOP / 2, z0 + (j + 0.5) * sz], None,
                         [sx, FAIL_TOP, sz])
                k += 1

    def level(self, index):
        self.fail_zones()
        return {'name': 'Level%d' % index, 'active': False, 'components': [
            {'type': 'StuntLevel', 'fields': {'_startPosition': './Start',
                                              '_checkpoints': self.checkpoints}},
            {'type': 'Waypoints', 'fields': {'points': self.points, 'boost': self.boost,
                                             'handbrake': [], 'straight': self.straight}},
            star_times(AUTOPILOT_SECONDS[index])],
            'children': self.children}


def loop_start(name):
    """The loop's run-up and landing, fitted to the Loop prefab: the car comes in along the
    loop's entry heading on full throttle and boost, leaves on its right-hand lane and lands on a
    wide deck heading +z. Returns the course with the turtle at the end of that deck. The line
    runs through the loop with the wheel centred to a point 22 m on, past its forward reach (17 m),
    which the car crosses only once it is out (5.5 to 12.5 m right of the entry, by car)."""
    entry = 10.519  # the loop's Entry heading
    c = Course(name, -12.779, 1.176, entry)
    c.add('Stunts/Deck', 'Deck0', [-7.602, ROAD - 0.5, 30.672], [0, entry, 0], [5, 1, 80])
    c.add('Stunts/Loop', 'Loop0', [0, ROAD, 70])
    c.add('Stunts/Deck', 'Deck1', [13.1, ROAD - 0.5, 73.3], None, [21.8, 1, 5.4])
    c.add('Stunts/Deck', 'Landing', [12, ROAD - 0.5, 110], None, [36, 1, 68])
    c.boost += [0, 1, 2]
    c.straight.append(2)
    c.points += [[-9.128, 10.7, 20.84, 130], [-0.913, 10.7, 65.084, 130],
                 [3.103, 10.7, 86.713, 130]]  # on along the entry heading
    c.grow(-20, -10, 10); c.grow(40, 150, 10)
    c.x, c.z, c.h = 12.0, 144.0, 0.0
    return c


def courses():
    out = []

    # 0 First jump: one ramp over a gap, a long landing. Throttle alone gets there.
    c = Course('First jump')
    c.jump(20, run=140, kmh=95)
    c.checkpoint()
    for d in (20, 35, 50): c.pickup(d)
    c.deck(100, kmh=80)
    c.finish()
    out.append(c.level(0))

    # 1 Ramp run: three jumps in a row, the last one higher, then the first corner.
    c = Course('Ramp run')
    c.jump(18, run=110)
    c.checkpoint()
    c.pickup(20, diamond=True)
    c.jump(20, run=50)
    c.jump(22, run=50, height=3.0)
    c.checkpoint()
    c.pickup(15)
    c.deck(55, kmh=70)
    c.turn(True)
    c.pickup(20)
    c.finish()
    out.append(c.level(1))

    # 2 Narrow bridge: a corner, a jump, a beam a car and a half wide, a jump, another corner and
    # a last jump.
    c = Course('Narrow bridge')
    c.deck(70, kmh=70)
    c.turn(False)
    c.jump(18, run=70, kmh=90)
    c.checkpoint()
    c.deck(45, kmh=65)
    c.pickup(30)
    c.beam(70, width=3.6, kmh=60)
    c.deck(45, kmh=65)
    c.checkpoint(-6)
    c.jump(16, run=40, kmh=90)
    c.deck(55, kmh=60)
    c.turn(True)
    c.pickup(15, diamond=True)
    c.jump(18, run=70, kmh=90)
    c.finish()
    out.append(c.level(2))

    # 3 Loop: the loop, then three corners and three jumps.
    c = loop_start('Loop')
    c.points.append([9, 10.7, 130, 80])
    c.checkpoint(-40)
    c.deck(20, kmh=70)
    c.pickup(-14)
    c.turn(True)
    c.jump(18, run=70, kmh=95)
    c.checkpoint()
    c.jump(20, run=50, kmh=100)
    c.deck(55, kmh=60)
    c.turn(False)
    c.pickup(20, diamond=True)
    c.jump(20, run=70, kmh=100)
    c.deck(55, kmh=60)
    c.turn(True)
    c.finish()
    out.append(c.level(3))

    # 4 Banked esses: four banked turns, left and right in turn, with a short straight halfway,
    # then two jumps.
    c = Course('Banked esses')
    c.jump(18, run=140)
    c.checkpoint()
    c.deck(90, kmh=65)
    c.turn(True)
    c.turn(False)
    c.pickup(10)
    c.deck(24, kmh=60)
    c.checkpoint(-16)
    c.turn(True)
    c.turn(False)
    c.pickup(10, diamond=True)
    c.jump(20, run=70)
    c.checkpoint()
    c.jump(22, run=70)
    c.deck(110, kmh=80)
    c.finish()
    out.append(c.level(4))

    # 5 Moving blocks: blocks sweep across the road between corners and jumps.
    c = Course('Moving blocks')
    c.deck(40, kmh=70)
    c.gate(10, 2.0)
    c.gate(30, 1.5)
    c.deck(40, kmh=60)
    c.jump(18, run=40)
    c.checkpoint()
    c.deck(55, kmh=65)
    c.turn(True)
    c.gate(15, 1.6)
    c.gate(35, 1.2, wait=1.0)
    c.deck(50, kmh=60)
    c.jump(20, run=40)
    c.checkpoint()
    c.deck(55, kmh=65)
    c.turn(False)
    c.jump(20, run=70)
    c.pickup(10, diamond=True)
    c.deck(55, kmh=65)
    c.turn(True)
    c.gate(10, 1.4)
    c.jump(20, run=70)
    c.deck(55, kmh=65)
    c.turn(False)
    c.finish()
    out.append(c.level(5))

    # 6 Gauntlet: beams, shuttling blocks and narrow jumps, five corners.
    c = Course('Gauntlet')
    c.jump(18, run=70)
    c.checkpoint()
    c.deck(55, kmh=65)
    c.turn(True)
    c.beam(50, kmh=60)
    c.deck(45, kmh=65)
    c.turn(False)
    c.gate(20, 1.8)
    c.jump(20, run=70)
    c.checkpoint()
    c.deck(55, kmh=65)
    c.turn(False)
    c.jump(18, run=70, width=5)
    c.beam(50, width=3.2, kmh=60)
    c.deck(55, kmh=65)
    c.checkpoint(-6)
    c.turn(True)
    c.pickup(10, diamond=True)
    c.jump(20, run=70)
    c.deck(55, kmh=65)
    c.turn(True)
    c.finish()
    out.append(c.level(6))

    # 7 Finale: the loop, then everything: banked esses, a beam, blocks and five jumps.
    c = loop_start('Finale')
    c.points.append([9, 10.7, 130, 80])
    c.checkpoint(-40)
    c.deck(40, kmh=70)
    c.turn(True)
    c.turn(False)
    c.jump(18, run=70)
    c.checkpoint()
    c.jump(20, run=40)
    c.deck(55, kmh=65)
    c.turn(False)
    c.beam(50, kmh=60)
    c.deck(45, kmh=65)
    c.checkpoint(-6)
    c.turn(True)
    c.gate(20, 1.6)
    c.jump(20, run=70)
    c.pickup(10, diamond=True)
    c.jump(22, run=40, height=3.0)
    c.deck(55, kmh=65)
    c.checkpoint(-6)
    c.turn(True)
    c.jump(24, run=70, height=3.5, length=14)
    c.finish()
    out.append(c.level(7))
    return out


def write(path, data):
    with open(path, 'w') as f:
        json.dump(data, f, indent=2)
        f.write('\n')


def main():
    prefabs = os.path.join(ROOT, 'assets', 'prefabs', 'Stunts')
    write(os.path.join(prefabs, 'TurnRight.json'), turn_prefab(True))
    write(os.path.join(prefabs, 'TurnLeft.json'), turn_prefab(False))
    scene_path = os.path.join(ROOT, 'assets', 'scenes', 'StuntsGameplay.json')
    with open(scene_path) as f:
        scene = json.load(f)
    levels = next(o for o in scene['objects'] if o.get('name') == 'Levels')
    levels['children'] = courses()
    scene['comment'] = ('The stunt courses: each Level is one course made of Stunts/ prefab pieces; '
                        'StuntsGameplay activates the one stored under SelectedStuntLevel and the '
                        'car under SelectedCar. The Levels are written by tools/gen_stunts.py.')
    write(scene_path, dict(comment=scene.pop('comment'), **scene))


if __name__ == '__main__':
    main()
