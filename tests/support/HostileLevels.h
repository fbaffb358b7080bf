#pragma once

// Small level files (under fuzz/seeds/level_file/, the level fuzz target's seeds) whose references
// are in range but point where no part can take them, with the line the reader gives for the first
// reference it reads as none. A file may hold faults the reader mends without a line too (a start
// frame the type's animation lacks is read as the first frame).
struct HostileLevel {
    const char* seed;
    const char* refused;
};

inline constexpr HostileLevel kHostileLevels[] = {
    {"partner_names_itself", "record 0 (type 55): its partner is itself"},
    {"partner_names_another", "record 0 (type 22): its partner names another partner"},
    {"host_in_its_own_seat", "record 0 (type 26): its seat 0 names itself"},
    {"host_seats_a_ball", "record 0 (type 26): its seat 0 holds a part of type 0, which cannot be seated"},
    {"guest_on_itself", "record 0 (type 24): its seat 0 names itself"},
    {"ball_owns_a_belt", "record 0 (type 0): it owns a belt, which only belt parts do"},
    {"belt_on_balls", "record 0 (type 8): its belt runs on a part of type 0, which has no wheel"},
    {"rope_on_a_programmable_ball",
     "record 0 (type 10): its rope ends on a part of type 87, which cannot take it at anchor 0"},
    {"frame_past_the_animation", "record 5 (type 0): it owns a belt, which only belt parts do"},
    {"stray_links_and_a_rope_with_one_end",
     "record 0 (type 10): its rope ends on a part of type 0, which cannot take it at anchor 1"},
};
