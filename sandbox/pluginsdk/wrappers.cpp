// The host library's wrappers: plain handles onto the stand-in host and the simulated game's memory.

#include <string>

#include "game/memory.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "sandbox/simgame/sim_objects.hpp"

namespace {

// The address is a Host pointer stored as an integer. Nothing is checked here, so the handle must
// have been made from a live host.
sandbox::Host& HostAt(std::uintptr_t address) {
    return *reinterpret_cast<sandbox::Host*>(address);
}
// Callers test for address 0 first, because the result is dereferenced straight away.
sandbox::Variable& VariableAt(std::uintptr_t address) {
    return *reinterpret_cast<sandbox::Variable*>(address);
}

}  // namespace

// --- CVarWrapper ----------------------------------------------------------------------------------

CVarWrapper::CVarWrapper(std::uintptr_t address) : memory_address(address) {}
// Copying is memberwise: the copy carries the same address and so refers to the same variable.
CVarWrapper::CVarWrapper(const CVarWrapper& other) = default;
CVarWrapper& CVarWrapper::operator=(const CVarWrapper& other) = default;
CVarWrapper::~CVarWrapper() = default;

// Tells only whether the handle has an address, as getCvar gives 0 for a name it does not find.
CVarWrapper::operator bool() const {
    return memory_address != 0;
}

// The value is looked up in the host by the variable's name at each call, and a variable without a
// value counts as "0". throwIfFailing stands outside the try block, so anything it throws reaches
// the caller instead of becoming false.
bool CVarWrapper::getBoolValue() {
    if (memory_address == 0) {
        return false;
    }
    sandbox::Variable& variable = VariableAt(memory_address);
    variable.host->throwIfFailing("getBoolValue");
    const std::string text = variable.host->variableValue(variable.name).value_or("0");
    // The value read as a number; non-zero is true.
    try {
        // stod reads a leading number and ignores what follows: "0.5" and "1abc" give true, "0.0"
        // gives false. Text such as "true" makes it throw, which ends as false.
        return std::stod(text) != 0.0;
    } catch (const std::exception&) {
        return false;
    }
}

// A null handle ignores the call. Otherwise the text goes to the host unparsed, and the handle
// itself keeps nothing.
void CVarWrapper::setValue(std::string value) {
    if (memory_address != 0) {
        sandbox::Variable& variable = VariableAt(memory_address);
        variable.host->setValueRequested(variable, value);
    }
}

// On a null handle the callback is dropped without notice, so a caller that depends on it should
// test the handle first.
void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    if (memory_address != 0) {
        sandbox::Variable& variable = VariableAt(memory_address);
        variable.host->addListener(variable, std::move(callback));
    }
}

// --- CVarManagerWrapper ---------------------------------------------------------------------------

CVarManagerWrapper::CVarManagerWrapper(std::uintptr_t address) : memory_address(address) {}
CVarManagerWrapper::CVarManagerWrapper(const CVarManagerWrapper& other) = default;
CVarManagerWrapper& CVarManagerWrapper::operator=(const CVarManagerWrapper& other) = default;
CVarManagerWrapper::~CVarManagerWrapper() = default;

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin, float min,
                                             bool hasMax, float max, bool saveToConfig) {
    sandbox::Host& host = HostAt(memory_address);
    host.throwIfFailing("registerCvar");
    // The braces fill the record by position, so their order must follow the fields of
    // sandbox::Variable. The host's address goes in first; getBoolValue, setValue and
    // addOnValueChanged reach the host through it.
    sandbox::Variable& variable =
        host.registerVariable({&host, std::move(name), std::move(defaultValue), std::move(description),
                               searchable, hasMin, min, hasMax, max, saveToConfig});
    // The handle keeps the address of the record that registerVariable returned, so that record
    // must not move while handles to it are in use.
    return CVarWrapper(reinterpret_cast<std::uintptr_t>(&variable));
}

// A null result from findVariable becomes address 0, a handle that tests false and whose calls do
// nothing or return false.
CVarWrapper CVarManagerWrapper::getCvar(std::string name) {
    return CVarWrapper(reinterpret_cast<std::uintptr_t>(HostAt(memory_address).findVariable(name)));
}

void CVarManagerWrapper::log(std::string text) {
    // Comes before the text is handed over, so if this throws, nothing is logged. IsInGame uses
    // the same order.
    HostAt(memory_address).throwIfFailing("log");
    HostAt(memory_address).log(std::move(text));
}

// --- GameWrapper ----------------------------------------------------------------------------------

GameWrapper::GameWrapper(std::uintptr_t address) : memory_address(address) {}
GameWrapper::GameWrapper(const GameWrapper& other) = default;
GameWrapper& GameWrapper::operator=(const GameWrapper& other) = default;
GameWrapper::~GameWrapper() = default;

bool GameWrapper::IsInOnlineGame() {
    return HostAt(memory_address).isInOnlineGame();
}
bool GameWrapper::IsInGame() {
    HostAt(memory_address).throwIfFailing("IsInGame");
    return HostAt(memory_address).isInGame();
}
// The address is wrapped as it comes; when it is 0 the caller gets a null handle, to be tested
// before use.
ServerWrapper GameWrapper::GetGameEventAsServer() {
    return ServerWrapper(HostAt(memory_address).gameEventAsServer());
}

// The body is here and not visible to plugins, so they can link only against the instantiations
// this file makes. A further caller type needs its own explicit instantiation next to the one for
// ActorWrapper, and a hookEvent that accepts its callback.
template <typename Caller>
void GameWrapper::HookEventWithCaller(
    std::string eventName, std::function<void(Caller caller, void* params, std::string eventName)> callback) {
    HostAt(memory_address).hookEvent(std::move(eventName), std::move(callback));
}

template PLUGINSDK_API void GameWrapper::HookEventWithCaller<ActorWrapper>(
    std::string eventName,
    std::function<void(ActorWrapper caller, void* params, std::string eventName)> callback);

// --- game object handles --------------------------------------------------------------------------

ActorWrapper::ActorWrapper(std::uintptr_t address) : memory_address(address) {}
ActorWrapper::ActorWrapper(const ActorWrapper& other) = default;
ActorWrapper& ActorWrapper::operator=(const ActorWrapper& other) = default;
ActorWrapper::~ActorWrapper() = default;

// Exact opposite of operator bool; both look at the address alone and never at the object's
// memory.
bool ActorWrapper::IsNull() const {
    return memory_address == 0;
}
ActorWrapper::operator bool() const {
    return memory_address != 0;
}

// Reads one byte from the object at each call. A null handle gives 0, which cannot be told from a
// stored team number of 0.
unsigned char ActorWrapper::GetTeamNum2() {
    return memory_address == 0 ? 0 : game::Read<unsigned char>(memory_address + sandbox::ActorTeamOffset);
}

// The address is kept by ActorWrapper, so the null tests and GetTeamNum2 work on the derived
// handles without code of their own.
ServerWrapper::ServerWrapper(std::uintptr_t address) : ActorWrapper(address) {}
ServerWrapper::ServerWrapper(const ServerWrapper& other) = default;
ServerWrapper& ServerWrapper::operator=(const ServerWrapper& other) = default;
ServerWrapper::~ServerWrapper() = default;

CarWrapper::CarWrapper(std::uintptr_t address) : ActorWrapper(address) {}
CarWrapper::CarWrapper(const CarWrapper& other) = default;
CarWrapper& CarWrapper::operator=(const CarWrapper& other) = default;
CarWrapper::~CarWrapper() = default;

RumblePickupComponentWrapper::RumblePickupComponentWrapper(std::uintptr_t address) : ActorWrapper(address) {}
RumblePickupComponentWrapper::RumblePickupComponentWrapper(const RumblePickupComponentWrapper& other) =
    default;
RumblePickupComponentWrapper& RumblePickupComponentWrapper::operator=(
    const RumblePickupComponentWrapper& other) = default;
RumblePickupComponentWrapper::~RumblePickupComponentWrapper() = default;

// Returns the address of the string inside the object and reads nothing yet. A null handle must
// stay 0: adding the offset would give a small non-zero address that ToString would take for a
// real string and read.
UnrealStringWrapper RumblePickupComponentWrapper::GetPickupName() {
    return UnrealStringWrapper(memory_address == 0 ? 0 : memory_address + sandbox::PickupNameOffset);
}

UnrealStringWrapper::UnrealStringWrapper(std::uintptr_t address) : memory_address(address) {}
UnrealStringWrapper::UnrealStringWrapper(const UnrealStringWrapper& other) = default;
UnrealStringWrapper& UnrealStringWrapper::operator=(const UnrealStringWrapper& other) = default;
UnrealStringWrapper::~UnrealStringWrapper() = default;

// The string is read from game memory at this moment, not when the handle was made, so a later
// call sees a changed name. A null handle gives an empty string.
std::string UnrealStringWrapper::ToString() {
    if (memory_address == 0) {
        return {};
    }
    return sandbox::NarrowText(game::Read<sandbox::GameString>(memory_address));
}
