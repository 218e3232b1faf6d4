// The stand-in host. Sections: plugin modules; console; console variables; faults; the game.

#include "sandbox/pluginsdk/host.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "sandbox/pluginsdk/module_loader.hpp"

namespace sandbox {

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::ExportRecord;
using BakkesMod::Plugin::PluginSettingsWindow;

namespace {

// loadPlugin turns away a module whose record has another revision before it calls into it.
constexpr std::int32_t SupportedInterfaceRevision = 95;

// The wrappers carry host objects as plain integers, so an object whose address is handed out must
// stay where it is.
std::uintptr_t AddressOf(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// A plugin's own reference to one of the host's handles: it shares the host's wrapper, and the call
// it makes when the plugin lets go of its last copy tells the host.
template <typename Wrapper>
std::shared_ptr<Wrapper> HandedOver(const std::shared_ptr<Wrapper>& handle, std::function<void()> released) {
    // This makes a second reference count over the same wrapper. Its deleter destroys nothing: it
    // runs `released` when the plugin's last copy goes, while the captured `handle` keeps the
    // host's wrapper alive until then.
    return std::shared_ptr<Wrapper>(handle.get(),
                                    [handle, released = std::move(released)](Wrapper*) { released(); });
}

}  // namespace

// What unloadPlugin needs to undo a load. The record and the handle address come from the module,
// so neither may be used after CloseModule.
struct Host::LoadedModule {
    void* module = nullptr;
    const ExportRecord* record = nullptr;
    std::shared_ptr<BakkesModPlugin>* handleAddress = nullptr;
    // The host's own reference, as the real host keeps one while the plugin is loaded.
    std::shared_ptr<BakkesModPlugin> plugin;
};

Host::Host()
    : manager_(std::make_shared<CVarManagerWrapper>(AddressOf(this))),
      game_(std::make_shared<GameWrapper>(AddressOf(this))) {}

// Unloading runs first, while the members still exist: onUnload may call the host, and letting go
// of the handles writes to the journal.
Host::~Host() {
    unloadPlugin();
}

// --- plugin modules -------------------------------------------------------------------------------

bool Host::loadPlugin(const std::string& path) {
    // One plugin at a time: the old one goes first, even if the new module then fails to open.
    unloadPlugin();
    std::string error;
    void* module = OpenModule(path, error);
    if (module == nullptr) {
        log("cannot load " + path + ": " + error);
        return false;
    }
    const auto* record = static_cast<const ExportRecord*>(ModuleSymbol(module, "exports"));
    if (record == nullptr || record->interfaceRevision != SupportedInterfaceRevision ||
        record->createEntry == nullptr) {
        log("not a plugin of this host: " + path);
        CloseModule(module);
        return false;
    }
    auto loaded = std::make_unique<LoadedModule>();
    loaded->module = module;
    loaded->record = record;
    loaded->handleAddress = record->createEntry();
    loaded->plugin = *loaded->handleAddress;
    // Both handles are in place before onLoad runs, so the plugin can already use them there.
    loaded->plugin->managerHandle =
        HandedOver(manager_, [this] { journal(Request::Kind::ReleaseManagerHandle); });
    loaded->plugin->gameHandle = HandedOver(game_, [this] { journal(Request::Kind::ReleaseGameHandle); });
    // Taken now because `loaded` is empty after the move below.
    BakkesModPlugin* plugin = loaded->plugin.get();
    {
        // The lock covers just the hand-over. onLoad runs after it is released, since the plugin
        // calls back into methods that take the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        module_ = std::move(loaded);
    }
    plugin->onLoad();
    return true;
}

void Host::unloadPlugin() {
    std::unique_ptr<LoadedModule> loaded;
    {
        std::lock_guard lock(mutex_);
        // Once moved out, pluginLoaded() is already false while onUnload runs, and a nested
        // unloadPlugin finds nothing to do.
        loaded = std::move(module_);
    }
    if (!loaded) {
        return;
    }
    loaded->plugin->onUnload();
    // The callbacks hold the module's code: they go before the module does.
    std::vector<Listener> listeners;
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock but destroyed after it: a callback may own the last copy of a
        // plugin's handle, whose release calls journal, which locks the mutex again.
        listeners.swap(listeners_);
        hooks.swap(hooks_);
    }
    listeners.clear();
    hooks.clear();
    // The host's reference goes while the module's code is still loaded, as the plugin's
    // destructor may live there. releaseEntry then lets the module drop its own; it is optional,
    // unlike createEntry.
    loaded->plugin.reset();
    if (loaded->record->releaseEntry != nullptr) {
        loaded->record->releaseEntry();
    }
    CloseModule(loaded->module);
}

bool Host::pluginLoaded() const {
    std::lock_guard lock(mutex_);
    return module_ != nullptr;
}

std::shared_ptr<BakkesModPlugin>* Host::pluginHandleAddress() const {
    return module_ ? module_->handleAddress : nullptr;
}

BakkesModPlugin* Host::plugin() const {
    return module_ ? module_->plugin.get() : nullptr;
}

PluginSettingsWindow* Host::settingsWindow() const {
    // Null both when no plugin is loaded and when the loaded one does not implement the settings
    // window.
    return module_ ? dynamic_cast<PluginSettingsWindow*>(module_->plugin.get()) : nullptr;
}

// --- console --------------------------------------------------------------------------------------

void Host::log(std::string line) {
    std::lock_guard lock(mutex_);
    console_.push_back(std::move(line));
}

std::vector<std::string> Host::consoleLines() const {
    std::lock_guard lock(mutex_);
    return console_;
}

std::size_t Host::consoleLineCount() const {
    std::lock_guard lock(mutex_);
    return console_.size();
}

void Host::clearConsole() {
    std::lock_guard lock(mutex_);
    console_.clear();
}

// --- console variables ----------------------------------------------------------------------------

Variable& Host::registerVariable(Variable settings) {
    std::lock_guard lock(mutex_);
    // Journaled before the lookup, so a repeated registration shows up in the requests too.
    requests_.push_back({Request::Kind::RegisterVariable, settings.name});
    // The first registration wins: the new default, limits and description are dropped.
    if (Variable* registered = variableNamed(settings.name)) {
        return *registered;
    }
    settings.host = this;
    // Each variable has its own allocation, so references, listener pointers and addresses inside
    // CVarWrapper stay valid when the vector grows.
    variables_.push_back(std::make_unique<Variable>(std::move(settings)));
    return *variables_.back();
}

Variable* Host::variableNamed(const std::string& name) const {
    const auto found =
        std::find_if(variables_.begin(), variables_.end(),
                     [&](const std::unique_ptr<Variable>& variable) { return variable->name == name; });
    return found == variables_.end() ? nullptr : found->get();
}

Variable* Host::findVariable(const std::string& name) {
    std::lock_guard lock(mutex_);
    return variableNamed(name);
}

std::optional<std::string> Host::variableValue(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const Variable* variable = variableNamed(name);
    return variable == nullptr ? std::nullopt : std::optional<std::string>(variable->value);
}

bool Host::setVariable(const std::string& name, const std::string& value) {
    // findVariable releases the lock before the other overload takes it; holding it across both
    // would deadlock.
    Variable* variable = findVariable(name);
    if (variable == nullptr) {
        return false;
    }
    setVariable(*variable, value);
    return true;
}

void Host::setVariable(Variable& variable, const std::string& value) {
    std::string old;
    std::vector<std::function<void(std::string, CVarWrapper)>> callbacks;
    {
        std::lock_guard lock(mutex_);
        // Callbacks get the old text while the variable already holds the new one: writing "2"
        // over "1" passes "1", and variable.value is "2" by then.
        old = std::exchange(variable.value, value);
        for (const auto& listener : listeners_) {
            if (listener.variable == &variable) {
                // The callbacks are copied, so one that adds a listener does not disturb the loop,
                // and the new listener first runs at the next write.
                callbacks.push_back(listener.callback);
            }
        }
    }
    // Outside the lock: a callback reads the variable back through its handle.
    for (auto& callback : callbacks) {
        callback(old, CVarWrapper(AddressOf(&variable)));
    }
}

void Host::setValueRequested(Variable& variable, const std::string& value) {
    {
        std::lock_guard lock(mutex_);
        // Journaled before the write, so requests made by the callbacks come after the one that
        // caused them.
        requests_.push_back({Request::Kind::SetValue, variable.name, value});
    }
    setVariable(variable, value);
}

void Host::addListener(Variable& variable, std::function<void(std::string, CVarWrapper)> callback) {
    std::lock_guard lock(mutex_);
    requests_.push_back({Request::Kind::AttachCallback, variable.name});
    listeners_.push_back({&variable, std::move(callback)});
}

std::vector<std::string> Host::variableNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& variable : variables_) {
        names.push_back(variable->name);
    }
    return names;
}

std::vector<Request> Host::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void Host::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Takes the lock itself, so the caller must not hold it. The release deleters made in loadPlugin
// end up here.
void Host::journal(Request::Kind kind) {
    std::lock_guard lock(mutex_);
    requests_.push_back({kind, {}});
}

// --- faults ---------------------------------------------------------------------------------------

void Host::failNextCall(std::string call) {
    std::lock_guard lock(mutex_);
    // Entries add up: naming the same call twice makes two calls fail.
    failingCalls_.push_back(std::move(call));
}

void Host::throwIfFailing(const std::string& call) {
    std::lock_guard lock(mutex_);
    const auto failing = std::find(failingCalls_.begin(), failingCalls_.end(), call);
    if (failing != failingCalls_.end()) {
        // Removed before the throw, so one entry fails one call and a retry gets through.
        failingCalls_.erase(failing);
        throw std::runtime_error("stand-in host: " + call + " fails");
    }
}

// --- the game -------------------------------------------------------------------------------------

void Host::setInGame(bool inGame) {
    std::lock_guard lock(mutex_);
    inGame_ = inGame;
}

void Host::setOnline(bool online) {
    std::lock_guard lock(mutex_);
    online_ = online;
}

void Host::setServerEvent(std::uintptr_t address) {
    std::lock_guard lock(mutex_);
    serverEvent_ = address;
}

bool Host::isInGame() {
    std::lock_guard lock(mutex_);
    requests_.push_back({Request::Kind::IsInGame, {}});
    return inGame_;
}

bool Host::isInOnlineGame() {
    std::lock_guard lock(mutex_);
    requests_.push_back({Request::Kind::IsInOnlineGame, {}});
    return online_;
}

std::uintptr_t Host::gameEventAsServer() {
    std::lock_guard lock(mutex_);
    requests_.push_back({Request::Kind::GetGameEventAsServer, {}});
    return serverEvent_;
}

void Host::hookEvent(std::string eventName, HookCallback callback) {
    std::lock_guard lock(mutex_);
    // The name is copied into the journal first, because the next line moves it away.
    requests_.push_back({Request::Kind::HookEvent, eventName});
    hooks_.push_back({std::move(eventName), std::move(callback)});
}

void Host::fireEvent(const std::string& eventName, std::uintptr_t caller, void* params) {
    std::vector<HookCallback> callbacks;
    {
        std::lock_guard lock(mutex_);
        for (const auto& hook : hooks_) {
            if (hook.eventName == eventName) {
                callbacks.push_back(hook.callback);
            }
        }
    }
    // Runs on copies and without the lock, in the order the hooks were added. A hook may thus ask
    // isInGame or add another hook, which waits for the next event.
    for (auto& callback : callbacks) {
        callback(ActorWrapper(caller), params, eventName);
    }
}

std::size_t Host::hookCount(const std::string& eventName) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& hook : hooks_) {
        count += hook.eventName == eventName ? 1 : 0;
    }
    return count;
}

// This is the host's own reference, not one made by HandedOver, so letting go of it leaves no
// release in the journal.
std::shared_ptr<CVarManagerWrapper> Host::managerHandle() const {
    return manager_;
}

std::shared_ptr<GameWrapper> Host::gameHandle() const {
    return game_;
}

}  // namespace sandbox
