// The snapshot of candidates taken at the first lookup, then each lookup answered from it. Sections:
// taking the snapshot; answering a lookup.

#include "game/script_functions.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

constexpr std::string_view FunctionPrefix = "Function";
// How far ahead the walk asks for memory: far enough to hide a miss, near enough to stay cached.
constexpr std::size_t Ahead = 32;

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

    struct Verdict {
        std::size_t qualifies;  // 1 when the class's name begins with "Function", else 0
        std::int32_t nameIndex;
    };

    // Also "does not qualify" for a class that cannot be read.
    const Verdict& of(std::uintptr_t objectClass) {
        Slot& slot = slots[(objectClass >> 4) % slots.size()];
        if (slot.objectClass != objectClass) {
            const bool readable = objectClass != 0 && names.canRead(objectClass, ObjectReadBytes);
            const auto nameIndex = readable ? Read<std::int32_t>(objectClass + GameObject::NameIndex) : -1;
            slot = {objectClass,
                    {readable && classNames.of(nameIndex,
                                               [&](std::uintptr_t entry) { return isFunctionClass(entry); }),
                     nameIndex}};
        }
        return slot.verdict;
    }

private:
    bool isFunctionClass(std::uintptr_t entry) const {
        return EntryMatches(entry, FunctionPrefix, NameCompare::Prefix, names.readableUnits(entry));
    }

    const NameView& names;

    struct Slot {
        std::uintptr_t objectClass;
        Verdict verdict;
    };

    NameVerdicts classNames;
    std::array<Slot, 1024> slots{};  // all class 0, which does not qualify
};

// The objects of the table whose class is a function's, in table order, with what their full names
// are made of as read with their classes. Each object is written down in a batch, then kept or
// dropped by the count alone; the slots are read ahead.
std::vector<FunctionCandidate> FunctionObjects(const LocatedTables& tables) {
    std::vector<FunctionCandidate> candidates;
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
    candidates.reserve(count / 4);
    constexpr std::size_t Batch = 256;
    std::array<FunctionCandidate, Batch> batch;
    std::size_t batched = 0;
    const auto flush = [&] {
        candidates.insert(candidates.end(), batch.begin(), batch.begin() + batched);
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
        const ClassVerdicts::Verdict& verdict =
            classes.of(Read<std::uintptr_t>(object + GameObject::ObjectClass));
        batch[batched] = {object, Read<std::uintptr_t>(object + GameObject::Outer),
                          Read<std::int32_t>(object + GameObject::NameIndex), verdict.nameIndex};
        batched += verdict.qualifies;
        if (batched == Batch) {
            flush();
        }
    }
    flush();
    return candidates;
}

}  // namespace

// --- answering a lookup ---------------------------------------------------------------------------

std::vector<std::uintptr_t> FindScriptFunctions(ScriptFunctionMap& map, const LocatedTables& tables,
                                                std::span<const std::string_view> fullNames) {
    std::vector<std::uintptr_t> found(fullNames.size(), 0);
    const bool taken = !map.snapshot;
    if (!map.snapshot) {
        if (tables.locatedObjectTable == 0) {
            return found;  // nothing to take a snapshot of yet
        }
        const std::vector<FunctionCandidate> candidates = FunctionObjects(tables);
        ScriptFunctionSnapshot snapshot{{}, FullNameIndex(tables, candidates)};
        snapshot.functions.reserve(candidates.size());
        for (const FunctionCandidate& candidate : candidates) {
            snapshot.functions.push_back(candidate.object);
        }
        map.snapshot = std::move(snapshot);
    }
    for (std::size_t k = 0; k < fullNames.size(); ++k) {
        // Every candidate's full name began with "Function" when the snapshot was taken.
        if (fullNames[k].starts_with(FunctionPrefix)) {
            FullNameIndex& names = map.snapshot->fullNames;
            const std::optional<std::size_t> at =
                taken ? names.findInOnePass(fullNames[k]) : names.find(fullNames[k]);
            found[k] = at ? map.snapshot->functions[*at] : 0;
        }
    }
    // A first lookup that missed is asked again at every grant: the index is made with the snapshot.
    if (taken && std::find(found.begin(), found.end(), 0) != found.end()) {
        map.snapshot->fullNames.makeIndex();
    }
    return found;
}

// The first lookup takes a snapshot of the candidates and of the names their full names are made of;
// every lookup answers from it exactly as a map of their full names, filled at that moment, would.
std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName) {
    return FindScriptFunctions(map, tables, {&fullName, 1})[0];
}

}  // namespace game
