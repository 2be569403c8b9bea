#pragma once
// The names the player reads: what a level is called on the screen when the wizard
// enters it ("Mistwood"), as opposed to its scene name ("W01L03"). A level without
// a name of its own yet reads as empty and shows nothing.
#include <string_view>

#include "game/state/Levels.h"

constexpr std::string_view LevelTitle(Levels level) {
    switch (level) {
    case Levels::W01L01:
        return "Moorland Woods";
    case Levels::W01L02:
        return "The Moor's Edge";
    case Levels::W01L03:
        return "Mistwood";
    case Levels::W01L04:
        return "The Old Churchyard";
    case Levels::W01L05:
        return "Bramble Hollows";
    case Levels::W01L06:
        return "The Sunken Crypt";
    case Levels::W01L07:
        return "The Bone Bridge";
    case Levels::W01L08:
        return "The Mausoleum";
    case Levels::W01L09:
        return "The High Moor";
    case Levels::W01L10:
        return "The Knight's Keep";
    case Levels::W02L01:
        return "The Circus Gate";
    case Levels::W02L02:
        return "Tent Row";
    case Levels::W02L03:
        return "The Menagerie";
    case Levels::W02L04:
        return "The High Wire";
    case Levels::W02L05:
        return "Cannon Alley";
    case Levels::W02L06:
        return "The Ring of Fire";
    case Levels::W02L07:
        return "Under the Big Top";
    case Levels::W02L08:
        return "The Trailer Yard";
    case Levels::W02L09:
        return "The Midnight Parade";
    case Levels::W02L10:
        return "The Hollow Oak";
    default:
        return {};
    }
}
