// The random choice of one enabled item of a team.

#include "plugin/brawlmix1.hpp"

std::string Brawlmix1::pickRandomItem(std::int32_t team) {
    (void)team;
    return {};
}
