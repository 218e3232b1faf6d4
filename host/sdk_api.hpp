#pragma once
// Linkage of the host's two sides: the closed library `pluginsdk` (wrappers) and the plugin module,
// which exports the host's plugin base class.

#if defined(_WIN32)
#define BRAWLMIX_DLL_EXPORT __declspec(dllexport)
#define BRAWLMIX_DLL_IMPORT __declspec(dllimport)
#else
#define BRAWLMIX_DLL_EXPORT __attribute__((visibility("default")))
#define BRAWLMIX_DLL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(PLUGINSDK_BUILDING)
#define PLUGINSDK_API BRAWLMIX_DLL_EXPORT
#else
#define PLUGINSDK_API BRAWLMIX_DLL_IMPORT
#endif

// Only the plugin module itself exports the base class; everyone else sees plain declarations.
#if defined(BRAWLMIX_BUILDING_PLUGIN)
#define BAKKESMOD_PLUGIN_API BRAWLMIX_DLL_EXPORT
#else
#define BAKKESMOD_PLUGIN_API
#endif
