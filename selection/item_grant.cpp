// The item-grant hook: only the drawn item keeps a chance in the caller's pool.

#include "plugin/brawlmix1.hpp"

void Brawlmix1::onGiveItem(ActorWrapper caller, void* params) {
    (void)caller;
    (void)params;
}
