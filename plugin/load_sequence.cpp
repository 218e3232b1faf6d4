// onLoad: the generator, the game's tables, the item-grant hook and the 22 console variables.

#include "plugin/brawlmix1.hpp"

void Brawlmix1::onLoad() {}
