#pragma once
// The stand-in host: the side of the host that the plugin never sees. It keeps console variables and
// the console log, the game state and event hooks, and loads plugin modules the way the host does.
// The wrappers of host/ are thin handles onto it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/cvar.hpp"
#include "host/export_record.hpp"
#include "host/game.hpp"
#include "host/plugin.hpp"

namespace sandbox {

class Host;

struct Variable {
    Host* host;
    std::string name;
    std::string value;
    std::string description;
    bool searchable;
    bool hasMin;
    float min;
    bool hasMax;
    float max;
    bool saveToConfig;
};

// What plugins asked of the host, in order, so tests can check the order of a load, of a grant's
// questions and of a plugin's release of the handles it was given.
struct Request {
    enum class Kind {
        RegisterVariable,
        AttachCallback,
        HookEvent,
        IsInOnlineGame,
        IsInGame,
        GetGameEventAsServer,
        // A plugin's setValue on a variable's handle.
        SetValue,
        // The plugin has let go of its last copy of the handle.
        ReleaseGameHandle,
        ReleaseManagerHandle,
    };
    Kind kind;
    std::string name = {};   // variable or event name; empty for the others
    std::string value = {};  // the text a SetValue wrote
};

class PLUGINSDK_API Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- plugin modules -------------------------------------------------------------------------
    // Loads the module as the host does: open it, read `exports`, call getPlugin, hand the plugin
    // its console and game handles, call onLoad. False (with a console line) when it cannot.
    bool loadPlugin(const std::string& path);
    // onUnload, drop every callback and hook (only plugins make them), deleteMe, close the module.
    // Variables and their values stay, as with a host that saves them.
    void unloadPlugin();
    bool pluginLoaded() const;
    // The address getPlugin returned (the module's own handle).
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* pluginHandleAddress() const;
    BakkesMod::Plugin::BakkesModPlugin* plugin() const;
    BakkesMod::Plugin::PluginSettingsWindow* settingsWindow() const;

    // --- console --------------------------------------------------------------------------------
    void log(std::string line);
    std::vector<std::string> consoleLines() const;
    std::size_t consoleLineCount() const;
    void clearConsole();

    // --- console variables ----------------------------------------------------------------------
    // Registers a variable, or returns the one of that name with its current value.
    Variable& registerVariable(Variable settings);
    Variable* findVariable(const std::string& name);
    std::optional<std::string> variableValue(const std::string& name) const;
    // Stores the text, then runs every value-changed callback of the variable, on this thread,
    // after every write, the same value included. False when there is no such variable.
    bool setVariable(const std::string& name, const std::string& value);
    void setVariable(Variable& variable, const std::string& value);
    // A plugin's setValue: journaled, then as setVariable.
    void setValueRequested(Variable& variable, const std::string& value);
    void addListener(Variable& variable, std::function<void(std::string, CVarWrapper)> callback);
    std::vector<std::string> variableNames() const;
    std::vector<Request> requests() const;
    // Long runs forget the requests they have looked at, or the journal grows with every grant.
    void clearRequests();

    // --- the game -------------------------------------------------------------------------------
    void setInGame(bool inGame);
    void setOnline(bool online);
    // Address of the server game event, 0 for none.
    void setServerEvent(std::uintptr_t address);
    // The game state as a plugin asks for it; each question goes into the journal.
    bool isInGame();
    bool isInOnlineGame();
    std::uintptr_t gameEventAsServer();

    using HookCallback = std::function<void(ActorWrapper, void*, std::string)>;
    void hookEvent(std::string eventName, HookCallback callback);
    // Runs every hook of the event with the caller and the parameter block, as the game does
    // right before it runs the event's script function.
    void fireEvent(const std::string& eventName, std::uintptr_t caller, void* params);
    std::size_t hookCount(const std::string& eventName) const;

    // --- faults ---------------------------------------------------------------------------------
    // The next call of the named library function ("registerCvar", "log", "getBoolValue",
    // "IsInGame") throws std::runtime_error, as a library written in C++ may.
    void failNextCall(std::string call);
    // Throws when failNextCall named `call`, once.
    void throwIfFailing(const std::string& call);

    // The handles the host hands to plugins; the host keeps its own reference to each.
    std::shared_ptr<CVarManagerWrapper> managerHandle() const;
    std::shared_ptr<GameWrapper> gameHandle() const;

private:
    void journal(Request::Kind kind);

    struct Listener {
        Variable* variable;
        std::function<void(std::string, CVarWrapper)> callback;
    };
    struct Hook {
        std::string eventName;
        HookCallback callback;
    };
    struct LoadedModule;

    // The variable of that name, or null; the caller holds the lock.
    Variable* variableNamed(const std::string& name) const;

    mutable std::mutex mutex_;
    std::vector<std::string> console_;
    std::vector<std::unique_ptr<Variable>> variables_;
    std::vector<Listener> listeners_;
    std::vector<Hook> hooks_;
    std::vector<Request> requests_;
    bool inGame_ = true;
    bool online_ = false;
    std::uintptr_t serverEvent_ = 0;
    std::vector<std::string> failingCalls_;
    std::unique_ptr<LoadedModule> module_;
    std::shared_ptr<CVarManagerWrapper> manager_;
    std::shared_ptr<GameWrapper> game_;
};

}  // namespace sandbox
