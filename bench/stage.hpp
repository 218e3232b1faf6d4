#pragma once
// The simulated game the benchmarks run in. Its table headers are globals of this program, so one
// world exists at a time: asking for one ends the others. Runs interleaved at random alternate between the
// two, so a world may be set up again, outside the timed part, whenever the next run needs the other one.

#include "sandbox/match/match.hpp"
#include "sandbox/simgame/world.hpp"

namespace bench {

// A world of the supported build, on its own.
sandbox::World& BareWorld();
// A world of the Decoys build, on its own: tables the patterns do not find, and lookalikes.
sandbox::World& DecoyWorld();

// A local match in a world of the supported build with the real module loaded, its tables verified
// and every item enabled for blue; null when the module does not load that way.
sandbox::Match* LoadedMatch();

}  // namespace bench
