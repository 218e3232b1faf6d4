#pragma once
// The game as the host's library wraps it: the game state, event hooks and handles to game objects.
// Object handles keep the object's address as their first member, and a handle to address 0 is null.

#include <cstdint>
#include <functional>
#include <string>

#include "host/sdk_api.hpp"

class PLUGINSDK_API UnrealStringWrapper {
public:
    explicit UnrealStringWrapper(std::uintptr_t address);
    UnrealStringWrapper(const UnrealStringWrapper& other);
    UnrealStringWrapper& operator=(const UnrealStringWrapper& other);
    ~UnrealStringWrapper();

    std::string ToString();

    std::uintptr_t memory_address;
};

class PLUGINSDK_API ActorWrapper {
public:
    explicit ActorWrapper(std::uintptr_t address);
    ActorWrapper(const ActorWrapper& other);
    ActorWrapper& operator=(const ActorWrapper& other);
    ~ActorWrapper();

    bool IsNull() const;
    explicit operator bool() const;
    unsigned char GetTeamNum2();

    std::uintptr_t memory_address;
};

class PLUGINSDK_API ServerWrapper : public ActorWrapper {
public:
    explicit ServerWrapper(std::uintptr_t address);
    ServerWrapper(const ServerWrapper& other);
    ServerWrapper& operator=(const ServerWrapper& other);
    ~ServerWrapper();
};

class PLUGINSDK_API CarWrapper : public ActorWrapper {
public:
    explicit CarWrapper(std::uintptr_t address);
    CarWrapper(const CarWrapper& other);
    CarWrapper& operator=(const CarWrapper& other);
    ~CarWrapper();
};

class PLUGINSDK_API RumblePickupComponentWrapper : public ActorWrapper {
public:
    explicit RumblePickupComponentWrapper(std::uintptr_t address);
    RumblePickupComponentWrapper(const RumblePickupComponentWrapper& other);
    RumblePickupComponentWrapper& operator=(const RumblePickupComponentWrapper& other);
    ~RumblePickupComponentWrapper();

    UnrealStringWrapper GetPickupName();
};

class PLUGINSDK_API GameWrapper {
public:
    explicit GameWrapper(std::uintptr_t address);
    GameWrapper(const GameWrapper& other);
    GameWrapper& operator=(const GameWrapper& other);
    ~GameWrapper();

    bool IsInOnlineGame();
    bool IsInGame();
    ServerWrapper GetGameEventAsServer();

    // Runs the callback whenever the game is about to run the named script function, with the
    // function's caller, its parameter block and the event name. Instantiated for ActorWrapper.
    template <typename Caller>
    void HookEventWithCaller(
        std::string eventName,
        std::function<void(Caller caller, void* params, std::string eventName)> callback);

    std::uintptr_t memory_address;
};

extern template void GameWrapper::HookEventWithCaller<ActorWrapper>(
    std::string eventName,
    std::function<void(ActorWrapper caller, void* params, std::string eventName)> callback);
