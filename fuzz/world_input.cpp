/*
 * Turns bytes into the plan of a small world and such a plan back into bytes. Decode accepts any
 * input: missing bytes read as zero and indices wrap into range, so a mutated input still
 * describes some world. Encode is stricter and throws std::invalid_argument for plans the format
 * cannot carry. Both go through flags, names, objects, name table and object table in that order,
 * and a change to one side needs its counterpart in the other.
 */
#include "fuzz/world_input.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fuzzing {

namespace {

constexpr std::uint8_t NoneByte = 0xFF;
constexpr std::uint8_t FullUnterminated = 0xFF;
constexpr std::uint8_t FullTerminated = 0xFE;
// In the code byte of a short name the low five bits are the length and this bit says that units
// take two bytes: 0x05 is five narrow units, 0x45 five wide ones.
constexpr std::uint8_t WideUnits = 0x40;
constexpr std::uint8_t LengthBits = 0x1F;
constexpr std::uint8_t LongInt = 0x80;
constexpr std::size_t FullUnits = 1024;
constexpr std::size_t MaxFill = 8;

// The "absent" states are the set bits, so a zero byte, and with it an empty input, gives two
// located tables with data.
enum Flags : std::uint8_t { NoNameTable = 1, NameDataNull = 2, NoObjectTable = 4, ObjectDataNull = 8 };

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Past the end this yields 0 without moving on, which lets decoding finish on input of any
    // length.
    std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

    std::int32_t integer() {
        const std::uint8_t first = byte();
        // One signed byte holds -127 to 127; 0x80, which would be -128, announces four more bytes,
        // lowest first. 300 is 80 2C 01 00 00.
        if (first != LongInt) {
            return static_cast<std::int8_t>(first);
        }
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= std::uint32_t{byte()} << shift;
        }
        return static_cast<std::int32_t>(value);
    }

    // An index below `count`, or -1 for the none byte (and whenever there is nothing to point at).
    int index(std::size_t count) {
        // The byte is consumed even when `count` is 0, so the position in the input does not
        // depend on it. With 12 targets, byte 14 gives index 2.
        const std::uint8_t value = byte();
        return value == NoneByte || count == 0 ? -1 : static_cast<int>(value % count);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class Writer {
public:
    void byte(std::uint8_t value) { bytes.push_back(value); }

    void integer(std::int32_t value) {
        // -128 has to take the long form, as its single byte is the LongInt mark.
        if (value >= -127 && value <= 127) {
            byte(static_cast<std::uint8_t>(value));
            return;
        }
        byte(LongInt);
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<std::uint8_t>(bits >> shift));
        }
    }

    // Index 255 would come out as the none byte, so indices must stay below it.
    void index(int value) { byte(value < 0 ? NoneByte : static_cast<std::uint8_t>(value)); }

    std::vector<std::uint8_t> bytes;
};

NamePlan DecodeName(Reader& in) {
    const std::uint8_t code = in.byte();
    NamePlan name;
    if (code == FullUnterminated || code == FullTerminated) {
        // A long name is stored as a pattern of one to eight narrow units, repeated to 1024 units,
        // or to 1023 when a terminator follows.
        std::u16string fill(1 + in.byte() % MaxFill, u'\0');
        for (char16_t& unit : fill) {
            unit = in.byte();
        }
        const std::size_t length = code == FullUnterminated ? FullUnits : FullUnits - 1;
        for (std::size_t i = 0; i < length; ++i) {
            name.units.push_back(fill[i % fill.size()]);
        }
        name.terminated = code == FullTerminated;
        return name;
    }
    name.units.resize(code & LengthBits);
    for (char16_t& unit : name.units) {
        // The low byte comes first, then the high byte if the code asks for wide units.
        unit = in.byte();
        if ((code & WideUnits) != 0) {
            unit = static_cast<char16_t>(unit | in.byte() << 8);
        }
    }
    return name;
}

void EncodeName(Writer& out, const NamePlan& name) {
    const std::size_t length = name.units.size();
    if (length >= FullUnits - 1) {
        if (length != (name.terminated ? FullUnits - 1 : FullUnits)) {
            throw std::invalid_argument("a long name is 1023 units and a terminator, or 1024 without");
        }
        // The pattern is written at full length, and its length byte 7 decodes as 1 + 7 % 8 = 8.
        // Patterns of 1, 2 or 4 units fit as well, since they repeat within eight: 1024 times 'x'
        // becomes FF 07 and eight bytes 78.
        const std::size_t fill = MaxFill;
        for (std::size_t i = 0; i < length; ++i) {
            if (name.units[i] != name.units[i % fill] || name.units[i] > 0xFF) {
                throw std::invalid_argument("a long name repeats eight narrow units");
            }
        }
        out.byte(name.terminated ? FullTerminated : FullUnterminated);
        out.byte(static_cast<std::uint8_t>(fill - 1));
        for (std::size_t i = 0; i < fill; ++i) {
            out.byte(static_cast<std::uint8_t>(name.units[i]));
        }
        return;
    }
    // A single unit above 0xFF makes all units of the name two bytes wide.
    const bool wide =
        std::any_of(name.units.begin(), name.units.end(), [](char16_t unit) { return unit > 0xFF; });
    if (length > LengthBits || !name.terminated) {
        throw std::invalid_argument("a short name is at most 31 units and terminated");
    }
    out.byte(static_cast<std::uint8_t>(length | (wide ? WideUnits : 0)));
    for (const char16_t unit : name.units) {
        out.byte(static_cast<std::uint8_t>(unit));
        if (wide) {
            out.byte(static_cast<std::uint8_t>(unit >> 8));
        }
    }
}

// Reads count and capacity, cuts the capacity where both are too large to lay out, then the slots.
void DecodeTable(Reader& in, TablePlan& table, std::size_t targets) {
    table.count = in.integer();
    table.capacity = in.integer();
    // One value within MaxSlots already bounds the slots, so the cut is needed only when both
    // exceed it. The count is left alone and may stay above the capacity.
    if (table.count > MaxSlots && table.capacity > MaxSlots) {
        table.capacity = MaxSlots;
    }
    table.slots.resize(static_cast<std::size_t>(SlotsHeld(table.count, table.capacity)));
    for (int& slot : table.slots) {
        slot = in.index(targets);
    }
}

void EncodeTable(Writer& out, const TablePlan& table, std::size_t targets) {
    // A larger table would have its capacity cut by DecodeTable and come back different. The
    // number of slots is not written, because the decoder derives it from count and capacity.
    if (std::min(table.count, table.capacity) > MaxSlots ||
        table.slots.size() != static_cast<std::size_t>(SlotsHeld(table.count, table.capacity))) {
        throw std::invalid_argument("a table holds min(count, capacity) slots, at most MaxSlots");
    }
    out.integer(table.count);
    out.integer(table.capacity);
    for (const int slot : table.slots) {
        // Decoding takes indices modulo the number of targets, so slot 12 of 12 would silently
        // come back as 0.
        if (slot >= static_cast<int>(targets)) {
            throw std::invalid_argument("a slot points past the world");
        }
        out.index(slot);
    }
}

}  // namespace

std::int32_t SlotsHeld(std::int32_t count, std::int32_t capacity) {
    // Count 40 with capacity 12 holds 12 slots; a negative count or capacity holds none.
    return std::max(0, std::min(count, capacity));
}

NamePlan Name(std::string_view text) {
    NamePlan name;
    for (const char c : text) {
        // Through unsigned char, so that a byte above 0x7F does not sign-extend into a wide unit
        // where char is signed.
        name.units.push_back(static_cast<unsigned char>(c));
    }
    return name;
}

WorldPlan Decode(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    WorldPlan world;
    const std::uint8_t flags = in.byte();
    world.nameTable.located = (flags & NoNameTable) == 0;
    world.nameTable.dataNull = (flags & NameDataNull) != 0;
    world.objectTable.located = (flags & NoObjectTable) == 0;
    world.objectTable.dataNull = (flags & ObjectDataNull) != 0;

    world.names.resize(in.byte() % (MaxNames + 1));
    for (NamePlan& name : world.names) {
        name = DecodeName(in);
    }
    // Sized before the loop, so an object may name a later one, or itself, as its container or
    // class; chains can therefore be circular.
    world.objects.resize(in.byte() % (MaxObjects + 1));
    for (ObjectPlan& object : world.objects) {
        object.outer = in.index(world.objects.size());
        object.objectClass = in.index(world.objects.size());
        object.nameIndex = in.integer();
    }
    // The tables come last because their slots are wrapped to the numbers of names and objects
    // read above.
    DecodeTable(in, world.nameTable, world.names.size());
    DecodeTable(in, world.objectTable, world.objects.size());
    return world;
}

std::vector<std::uint8_t> Encode(const WorldPlan& world) {
    if (world.names.size() > MaxNames || world.objects.size() > MaxObjects) {
        throw std::invalid_argument("too many names or objects");
    }
    Writer out;
    out.byte(static_cast<std::uint8_t>(
        (world.nameTable.located ? 0 : NoNameTable) | (world.nameTable.dataNull ? NameDataNull : 0) |
        (world.objectTable.located ? 0 : NoObjectTable) | (world.objectTable.dataNull ? ObjectDataNull : 0)));
    out.byte(static_cast<std::uint8_t>(world.names.size()));
    for (const NamePlan& name : world.names) {
        EncodeName(out, name);
    }
    out.byte(static_cast<std::uint8_t>(world.objects.size()));
    for (const ObjectPlan& object : world.objects) {
        if (object.outer >= static_cast<int>(world.objects.size()) ||
            object.objectClass >= static_cast<int>(world.objects.size())) {
            throw std::invalid_argument("an object points past the world");
        }
        out.index(object.outer);
        out.index(object.objectClass);
        out.integer(object.nameIndex);
    }
    EncodeTable(out, world.nameTable, world.names.size());
    EncodeTable(out, world.objectTable, world.objects.size());
    return out.bytes;
}

}  // namespace fuzzing
