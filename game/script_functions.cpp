// The snapshot of candidates taken at the first lookup, then each lookup answered from it. Sections:
// taking the snapshot; the own-name test; answering a lookup.

#include "game/script_functions.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

constexpr std::string_view FunctionPrefix = "Function";
// How far ahead the walks ask for memory: far enough to hide a miss, near enough to stay cached.
constexpr std::size_t Ahead = 16;

// A verdict per name index, worked out on first use from the name's entry (0 for "UnknownName").
class NameVerdicts {
public:
    explicit NameVerdicts(const NameView& view) : names(view) {
        verdicts.assign(static_cast<std::size_t>(view.count()), Unknown);
    }

    template <typename Test>
    bool of(std::int32_t index, const Test& test) {
        const bool inTable = index >= 0 && static_cast<std::size_t>(index) < verdicts.size();
        auto& verdict = inTable ? verdicts[static_cast<std::size_t>(index)] : unknownNameVerdict;
        if (verdict == Unknown) {
            verdict = test(inTable ? names.entryAt(index) : 0) ? Passes : Fails;
        }
        return verdict == Passes;
    }

private:
    enum : std::uint8_t { Unknown, Passes, Fails };

    const NameView& names;
    std::vector<std::uint8_t> verdicts;
    std::uint8_t unknownNameVerdict = Unknown;
};

// --- taking the snapshot --------------------------------------------------------------------------

// Whether an object's class is a function's, by class address, in a small table of verdicts: functions
// and their parameters alternate in the object table, so whether an object qualifies is a coin toss to
// the branch predictor, and the walk keeps it as a number instead. Classes are 16-byte aligned; class 0
// ("UnknownName") never qualifies. A full name begins with "Function" exactly when its class name does
// (a space follows the class name), so only the class names are tested, each once.
class ClassVerdicts {
public:
    explicit ClassVerdicts(const NameView& view) : names(view), classNames(view) {}

    // 1 when the class's name begins with "Function", else 0 (also for a class that cannot be read).
    std::size_t qualifies(std::uintptr_t objectClass) {
        Slot& slot = slots[(objectClass >> 4) % slots.size()];
        if (slot.objectClass != objectClass) {
            slot = {objectClass,
                    objectClass != 0 && names.canRead(objectClass, ObjectReadBytes) &&
                        classNames.of(Read<std::int32_t>(objectClass + GameObject::NameIndex),
                                      [&](std::uintptr_t entry) { return isFunctionClass(entry); })};
        }
        return slot.qualifies;
    }

private:
    bool isFunctionClass(std::uintptr_t entry) const {
        return EntryMatches(entry, FunctionPrefix, NameCompare::Prefix, names.readableUnits(entry));
    }

    const NameView& names;

    struct Slot {
        std::uintptr_t objectClass;
        std::size_t qualifies;
    };

    NameVerdicts classNames;
    std::array<Slot, 1024> slots{};  // all class 0, which does not qualify
};

// The candidates in table order, and beside each its own name index as read with its class.
struct Candidates {
    std::vector<std::uintptr_t> functions;
    std::vector<std::int32_t> ownNames;
};

// The objects of the table whose class is a function's. Each object is written down in a batch, then
// kept or dropped by the count alone; the slots are read ahead.
Candidates FunctionObjects(const LocatedTables& tables) {
    Candidates candidates;
    const auto objects = Read<GameArray>(tables.locatedObjectTable);
    if (objects.data == 0) {
        return candidates;
    }
    auto count = static_cast<std::size_t>(ReadableElements(objects));
    if (tables.readable != nullptr) {
        count = tables.readable->readableFrom(objects.data, count * TableElementSize) / TableElementSize;
    }
    const auto slot = [&](std::size_t i) { return objects.data + i * TableElementSize; };
    const NameView names(tables);
    ClassVerdicts classes(names);
    candidates.functions.reserve(count / 4);
    candidates.ownNames.reserve(count / 4);
    constexpr std::size_t Batch = 256;
    std::array<std::uintptr_t, Batch> batchObjects;
    std::array<std::int32_t, Batch> batchNames;
    std::size_t batched = 0;
    const auto flush = [&] {
        candidates.functions.insert(candidates.functions.end(), batchObjects.begin(),
                                    batchObjects.begin() + batched);
        candidates.ownNames.insert(candidates.ownNames.end(), batchNames.begin(),
                                   batchNames.begin() + batched);
        batched = 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) {
            Prefetch(Read<std::uintptr_t>(slot(i + Ahead)) + GameObject::NameIndex);
        }
        const auto object = Read<std::uintptr_t>(slot(i));
        if (object == 0 || !names.canRead(object, ObjectReadBytes)) {
            continue;
        }
        const std::size_t qualifies =
            classes.qualifies(Read<std::uintptr_t>(object + GameObject::ObjectClass));
        batchObjects[batched] = object;
        batchNames[batched] = Read<std::int32_t>(object + GameObject::NameIndex);
        batched += qualifies;
        if (batched == Batch) {
            flush();
        }
    }
    flush();
    return candidates;
}

// --- the own-name test ----------------------------------------------------------------------------

// Whether a name can be the own name of an object bearing one of `fullNames`. A full name is the class
// name, a space, then each container's name followed by ".", then the own name: so the own name is the
// tail of the full name after some space or ".". Necessary, not sufficient, as a name may hold either
// character itself. The entry is compared with each such tail in place; most fail on the first unit.
class OwnNameTest {
public:
    OwnNameTest(std::span<const std::string_view> fullNames, const NameView& view) : names(view) {
        for (const std::string_view fullName : fullNames) {
            for (std::size_t start = 1; start <= fullName.size(); ++start) {
                const char before = fullName[start - 1];
                if (before == ' ' || before == '.') {
                    tails.push_back(fullName.substr(start));
                }
            }
        }
    }

    bool operator()(std::uintptr_t entry) const {
        const std::size_t readableUnits = names.readableUnits(entry);
        return std::any_of(tails.begin(), tails.end(), [&](std::string_view tail) {
            return EntryMatches(entry, tail, NameCompare::Whole, readableUnits);
        });
    }

private:
    const NameView& names;
    std::vector<std::string_view> tails;
};

// --- answering a lookup ---------------------------------------------------------------------------

// For each of `fullNames`, the latest object of the snapshot that bears it, or 0; all in one walk. The
// own name indices are `ownNames` when the snapshot was taken just now (so they are what the objects
// hold), else read from the objects. The walk asks for memory ahead in up to three steps: the object,
// then its name's slot, then the name's entry.
std::vector<std::uintptr_t> Answer(const ScriptFunctionSnapshot& map,
                                   std::span<const std::string_view> fullNames,
                                   std::span<const std::int32_t> ownNames) {
    std::vector<std::uintptr_t> found(fullNames.size(), 0);
    // The empty text stands for a name no candidate bears: nothing to walk for.
    auto pending = static_cast<std::size_t>(std::count_if(
        fullNames.begin(), fullNames.end(), [](std::string_view name) { return !name.empty(); }));
    if (pending == 0) {
        return found;
    }
    const NameView names(map.tables);
    NameVerdicts ownNameVerdicts(names);
    const OwnNameTest canBeOwnName(fullNames, names);
    const std::vector<std::uintptr_t>& functions = map.functions;
    const bool ownNamesKept = ownNames.size() == functions.size();
    const auto nameIndexOf = [&](std::size_t j) {
        return ownNamesKept ? ownNames[j] : Read<std::int32_t>(functions[j] + GameObject::NameIndex);
    };
    for (std::size_t j = functions.size(); j-- > 0 && pending > 0;) {
        if (!ownNamesKept && j >= 3 * Ahead) {
            Prefetch(functions[j - 3 * Ahead] + GameObject::NameIndex);
        }
        if (j >= 2 * Ahead) {
            names.prefetchSlot(nameIndexOf(j - 2 * Ahead));
        }
        if (j >= Ahead) {
            names.prefetchEntry(nameIndexOf(j - Ahead));
        }
        if (!ownNameVerdicts.of(nameIndexOf(j), canBeOwnName)) {
            continue;
        }
        const std::string fullName = names.fullName(functions[j]);
        for (std::size_t k = 0; k < fullNames.size(); ++k) {
            if (found[k] == 0 && !fullNames[k].empty() && fullName == fullNames[k]) {
                found[k] = functions[j];
                --pending;
            }
        }
    }
    return found;
}

}  // namespace

std::vector<std::uintptr_t> FindScriptFunctions(ScriptFunctionMap& map, const LocatedTables& tables,
                                                std::span<const std::string_view> fullNames) {
    // The own names read with the snapshot serve only the lookup that takes it: later ones read them
    // afresh, as the objects hold them then.
    std::vector<std::int32_t> ownNames;
    if (!map.snapshot) {
        if (tables.locatedObjectTable == 0) {
            return std::vector<std::uintptr_t>(fullNames.size(), 0);  // nothing to take a snapshot of yet
        }
        Candidates candidates = FunctionObjects(tables);
        map.snapshot = ScriptFunctionSnapshot{std::move(candidates.functions), tables};
        ownNames = std::move(candidates.ownNames);
    }
    // Every candidate's full name began with "Function" when the snapshot was taken: a name that does
    // not is asked as the empty text, which no candidate bears.
    std::vector<std::string_view> asked;
    for (const std::string_view fullName : fullNames) {
        asked.push_back(fullName.starts_with(FunctionPrefix) ? fullName : std::string_view());
    }
    return Answer(*map.snapshot, asked, ownNames);
}

std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName) {
    return FindScriptFunctions(map, tables, {&fullName, 1})[0];
}

}  // namespace game
