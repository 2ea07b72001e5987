"""The recipe of every level's table (standard library only): the pieces of tools/level_pieces.py
in scene order, one recipe per level id. tools/make_level_scenes.py writes a scene for each.

What the tables so far have taught: leave at least the ball's diameter plus a target's radius
between pieces, so that the ball never sticks between two of them; put the lock where the ball
reaches it from below; keep the lower rooms lively, for that is where the ball spends its time.
"""

from level_pieces import (BUMPER_CLUSTER, aims, arithmetic_gate, boss, bosses_finish, bumper, cannon,
                          clone_factory, compose, delayed_portal, destroyable, device_ref, energy_finish,
                          energy_switch, extra_bar, gate, generator, iced_post, lock_corners, mechanism_group, mover,
                          once_bar, one_room_frame, pair, portal, post, reflector, spawn_pattern, spawner, speed_lane,
                          speed_strip, table, three_room_frame, timer_finish, trigger_row, two_room_frame, without)

LEVELS = {}


def level(level_id, lock_score, *pieces):
    """Adds the recipe of `level_id`: the lock's score and the table's pieces."""
    try:
        LEVELS[level_id] = table(lock_score, *pieces)
    except ValueError as e:
        raise ValueError("level %s: %s" % (level_id, e)) from None


def lower_posts(bottom_radius):
    """The posts at the foot of the lower room (the three-room tables, 8-Lanes, 9-Cannons)."""
    return compose(post(0, 10.0, 1, bottom_radius), pair(post(1.9, 12.8, 2, 0.7)))


UPPER_POSTS = pair(post(3.4, 29.0, 3, 0.65))     # either side of the lock of a two-room table

# Level 1: the whole table in one room, so the first view shows everything: a gentle triangle
# of targets on the way up and the lock under the arch.
level("1-Intro", 20, one_room_frame(),
      post(0, 12.5, 2, 0.75), pair(post(2.2, 15.5, 1, 0.65)), post(0, 19.0, 3, 0.7), pair(post(2.0, 18.4, 2, 0.6)),
      pair(extra_bar(4.2, 22.0, 0.9, 0.45)), pair(post(2.8, 28.5, 2, 0.6)),
      lock_corners(33.0, sx=4.3, corner_score=5),
      aims(14.0, 4.0))

# Level 2: a busy cluster of round targets in the lower room; shoulders turn the ball in under a
# wide lock in the upper one.
level("2-Bumpers", 30, two_room_frame(4.6),
      BUMPER_CLUSTER, extra_bar(0, 20.3, 1.2, 0.4), UPPER_POSTS, lock_corners(34.0),
      aims(12.0, 3.5))

# Level 3: three rooms; a cluster of posts in the lower room, a row of gates (bars the ball
# passes through, scoring) between lane dividers in the middle room, and the lock waiting in the
# small top room over a pair of shoulders.
level("3-Gates", 30, three_room_frame(),
      lower_posts(0.65), post(0, 15.6, 3, 0.75), pair(post(3.8, 15.0, 1, 0.55)),
      extra_bar(0, 19.8, 1.2, 0.4), pair(post(2.6, 18.0, 2, 0.6)),
      gate(-3.8, 24.0, 2), gate(0, 24.0, 3), gate(3.8, 24.0, 2),
      lock_corners(37.5, button_height=0.9),
      aims(13.0, 3.6))

# Level 8: two speed lanes either side of the middle carry a rising ball on towards the lock, a
# speed strip between them pushes it on, and bumpers in the lower room kick it up the table.
level("8-Lanes", 30, two_room_frame(-4.6),
      lower_posts(0.6), post(0, 15.6, 3, 0.75), pair(post(2.6, 18.0, 2, 0.6)),
      pair(post(3.4, 29.5, 3, 0.6)), lock_corners(34.0),
      pair(speed_lane(2.3, 23.0)), speed_strip(0, 21.0, 2, 2500), pair(bumper(3.9, 14.8, 0.55, 70)),
      aims(12.0, 3.6))

# Level 9: a cannon in the middle of the lower room fires the ball at the lock; reflectors at the
# sides send it back up, destroyable posts shrink as they are hit and once-only bars pay once.
level("9-Cannons", 30, two_room_frame(4.6),
      lower_posts(0.6), pair(post(3.4, 29.5, 3, 0.6)), lock_corners(34.0),
      cannon(0, 16.2, 0.7), pair(reflector(4.0, 13.0, 0.5, 12, 70)), pair(destroyable(2.6, 18.6, 0.65, 6, 3)),
      pair(once_bar(4.2, 22.5, 5, 0.9, 0.35)),
      aims(14.0, 3.6))

# Level 12: the middle room's lanes hold arithmetic gates (+ and x) the ball passes on its way up;
# a row of three triggers up the left side pays when passed in order, and a post in the lower room
# is held in ice until the ball has broken it.
level("12-Multiply", 40, three_room_frame(),
      lower_posts(0.65), pair(post(3.8, 15.0, 1, 0.55)), pair(post(2.6, 18.0, 2, 0.6)),
      lock_corners(37.5, button_height=0.9),
      iced_post(0, 15.6, 0.55, 5, 3),
      arithmetic_gate(-3.8, 24.0, "+", 5), arithmetic_gate(0, 24.0, "x", 2), arithmetic_gate(3.8, 24.0, "+", 5),
      trigger_row(4.6, 20.5, 6, (19.5, 20.5, 21.5)),
      aims(13.0, 3.6))

# Level 4: two pairs of portals. A plain pair carries the ball from the left of the lower room
# to the right of the upper one; a delayed pair takes it in at the top of the lower room and, a
# moment later, pushes it out under the lock. The post in the middle of the lower room is a ball
# factory: its first three strikes each make a clone ball that carries a score of its own.
level("4-Portals", 30, two_room_frame(4.6),
      without(BUMPER_CLUSTER, (0, 15.2)), UPPER_POSTS, lock_corners(34.0),
      portal(-4.4, 19.6, 0.55), portal(4.5, 30.6, 0.55, exit=True),
      delayed_portal(0, 20.8, 0.6, 1, 30), delayed_portal(0, 27.4, 0.5, -1, 4, exit=True),
      clone_factory(0, 15.2, 0.6, 3, 5),
      aims(12.0, 3.5))

# Level 10: energy. The lock is won by charging every generator. A charged generator in the
# middle of the lower room passes a unit of energy down its cables on every hit: to a generator
# on the left, which once charged charges a switch that moves a post across the top of the lower
# room, and to one up in the upper room. A spawner keeps putting targets up beside the middle.
level("10-Energy", 30, two_room_frame(-4.6),
      without(BUMPER_CLUSTER, (-1.8, 12.6), (1.8, 12.6), (-3.6, 15.2), (0, 15.2), (3.6, 15.2)),
      post(-3.4, 29.0, 3, 0.65), lock_corners(34.0), post(3.6, 15.2, 1, 0.6),   # last: a name is a place in the list
      generator("gen0", 0, 15.2, 0.8, 0, charges=[device_ref("gen1", "GeneratorObstacle"),
                                                   device_ref("gen2", "GeneratorObstacle")]),
      generator("gen1", -3.6, 15.2, 0.6, 4, charges=[device_ref("switch", "ButtonMechanismObstacle")]),
      generator("gen2", 3.4, 29.0, 0.6, 4),
      mechanism_group("SwitchGroup", energy_switch("switch", -4.4, 21.0, 0.55, 0.3),
                      mover((-2.2, 20.6), (2.2, 20.6), 0.5, 1.2)),
      spawner((0, 12.6), [(-1.8, 12.6), (1.8, 12.6)], spawn_pattern(2, 4, 0, 1.5, 5.0, (0, 1))),
      energy_finish(),
      aims(12.0, 3.6))

# Level 11: two bosses stand either side at the top of the lower room, on the lock's layer; the
# finish's score is shared between them, a hit on the lock costs both, and the left boss's crown
# crumbles as it loses health.
level("11-Boss", 30, two_room_frame(4.6),
      BUMPER_CLUSTER, extra_bar(0, 20.3, 1.2, 0.4), lock_corners(34.0),
      bosses_finish(boss(-2.4, 21.8, crumble=5), boss(2.4, 21.8)),
      aims(12.0, 3.5))

# Level 25: against the clock. The level ends when the timer over the lock runs out; until then
# the ball collects what it can, while a spawner keeps putting targets up in the lower room.
level("25-Timer", 30, two_room_frame(-4.6),
      without(BUMPER_CLUSTER, (-1.8, 12.6), (1.8, 12.6)), UPPER_POSTS, lock_corners(34.0),
      spawner((0, 12.6), [(-1.8, 12.6), (1.8, 12.6), (0, 20.3)],
              spawn_pattern(3, 3, 0, 2.0, 6.0, (0, 1, 2)), spawn_pattern(3, 2, 1, 0, 0, (2,))),
      timer_finish(90),
      aims(12.0, 3.6))
