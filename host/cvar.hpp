#pragma once
// Console variables and the console log, as the host's library offers them. Every handle is created,
// copied and released by the library itself.

#include <cstdint>
#include <functional>
#include <string>

#include "host/sdk_api.hpp"

class PLUGINSDK_API CVarWrapper {
public:
    explicit CVarWrapper(std::uintptr_t address);
    CVarWrapper(const CVarWrapper& other);
    CVarWrapper& operator=(const CVarWrapper& other);
    ~CVarWrapper();

    // False for the empty handle returned when no such variable exists.
    explicit operator bool() const;
    bool getBoolValue();
    void setValue(std::string value);
    // Runs after every change of the value; gets the old value text and the variable.
    void addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback);

    std::uintptr_t memory_address;
};

class PLUGINSDK_API CVarManagerWrapper {
public:
    explicit CVarManagerWrapper(std::uintptr_t address);
    CVarManagerWrapper(const CVarManagerWrapper& other);
    CVarManagerWrapper& operator=(const CVarManagerWrapper& other);
    ~CVarManagerWrapper();

    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description,
                             bool searchable, bool hasMin, float min, bool hasMax, float max,
                             bool saveToConfig);
    CVarWrapper getCvar(std::string name);
    void log(std::string text);

    std::uintptr_t memory_address;
};
