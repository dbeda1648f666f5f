"""What the stunt and parking level generators share: star times and rounded positions."""
import math


def star_times(autopilot_seconds):
    """A level's LevelStars: three stars within 10 % of the autopilot's time, two within 50 %
    (rounded up to the half second); any finish earns one."""
    def half_up(s):
        return math.ceil(s * 2) / 2
    a = autopilot_seconds
    return {'type': 'LevelStars', 'fields': {'threeStarSeconds': half_up(a * 1.1),
                                              'twoStarSeconds': half_up(a * 1.5)}}


def r3(v):
    return [round(x, 3) + 0.0 for x in v]
