/*
 * Interprets 6502 machine code one instruction per Step, with memory and devices reached through
 * the bus. On first use the text table of instructions is parsed into a 256-entry table indexed by
 * opcode. Step fetches an opcode, turns its addressing mode into one effective address, moves PC
 * past the operand and only then runs the operation, so jumps, calls and branches can rely on PC
 * being at the next instruction. Cycles are not counted; a caller that wants timing or interrupts
 * calls Nmi between steps.
 */
#include "tests/tools/cpu6502.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelk::test {

namespace {

// The order must match kModeNames, because the table parser casts an index there straight to this
// type.
enum TMode { Imp, Acc, Imm, Zp, Zpx, Zpy, Abs, Absx, Absy, Ind, Indx, Indy, Rel };

// The order must match kOpNames, from which OpNamed computes the value. None stays first, at 0, so
// that ADC is 1.
enum TOp {
    None,
    ADC,
    AND,
    ASL,
    BCC,
    BCS,
    BEQ,
    BIT,
    BMI,
    BNE,
    BPL,
    BRK,
    BVC,
    BVS,
    CLC,
    CLD,
    CLI,
    CLV,
    CMP,
    CPX,
    CPY,
    DEC,
    DEX,
    DEY,
    EOR,
    INC,
    INX,
    INY,
    JMP,
    JSR,
    LDA,
    LDX,
    LDY,
    LSR,
    NOP,
    ORA,
    PHA,
    PHP,
    PLA,
    PLP,
    ROL,
    ROR,
    RTI,
    RTS,
    SBC,
    SEC,
    SED,
    SEI,
    STA,
    STX,
    STY,
    TAX,
    TAY,
    TSX,
    TXA,
    TXS,
    TYA,
};

// The mnemonics in the order of TOp, after None.
constexpr std::string_view kOpNames = "ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY DEC DEX DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP PLA PLP ROL ROR RTI RTS SBC SEC SED SEI STA STX STY TAX TAY TSX TXA TXS TYA";

constexpr std::string_view kModeNames[] = {"imp", "acc", "imm",  "zp",   "zpx",  "zpy", "abs",
                                           "absx", "absy", "ind", "indx", "indy", "rel"};

// The documented instruction set: each mnemonic with its addressing modes
// and opcodes.
constexpr std::string_view kInstructions[] = {
    "ADC imm:69 zp:65 zpx:75 abs:6D absx:7D absy:79 indx:61 indy:71",
    "AND imm:29 zp:25 zpx:35 abs:2D absx:3D absy:39 indx:21 indy:31",
    "ASL acc:0A zp:06 zpx:16 abs:0E absx:1E",
    "BCC rel:90", "BCS rel:B0", "BEQ rel:F0", "BMI rel:30", "BNE rel:D0", "BPL rel:10", "BVC rel:50", "BVS rel:70",
    "BIT zp:24 abs:2C",
    "BRK imp:00",
    "CLC imp:18", "CLD imp:D8", "CLI imp:58", "CLV imp:B8",
    "CMP imm:C9 zp:C5 zpx:D5 abs:CD absx:DD absy:D9 indx:C1 indy:D1",
    "CPX imm:E0 zp:E4 abs:EC",
    "CPY imm:C0 zp:C4 abs:CC",
    "DEC zp:C6 zpx:D6 abs:CE absx:DE",
    "DEX imp:CA", "DEY imp:88",
    "EOR imm:49 zp:45 zpx:55 abs:4D absx:5D absy:59 indx:41 indy:51",
    "INC zp:E6 zpx:F6 abs:EE absx:FE",
    "INX imp:E8", "INY imp:C8",
    "JMP abs:4C ind:6C",
    "JSR abs:20",
    "LDA imm:A9 zp:A5 zpx:B5 abs:AD absx:BD absy:B9 indx:A1 indy:B1",
    "LDX imm:A2 zp:A6 zpy:B6 abs:AE absy:BE",
    "LDY imm:A0 zp:A4 zpx:B4 abs:AC absx:BC",
    "LSR acc:4A zp:46 zpx:56 abs:4E absx:5E",
    "NOP imp:EA",
    "ORA imm:09 zp:05 zpx:15 abs:0D absx:1D absy:19 indx:01 indy:11",
    "PHA imp:48", "PHP imp:08", "PLA imp:68", "PLP imp:28",
    "ROL acc:2A zp:26 zpx:36 abs:2E absx:3E",
    "ROR acc:6A zp:66 zpx:76 abs:6E absx:7E",
    "RTI imp:40", "RTS imp:60",
    "SBC imm:E9 zp:E5 zpx:F5 abs:ED absx:FD absy:F9 indx:E1 indy:F1",
    "SEC imp:38", "SED imp:F8", "SEI imp:78",
    "STA zp:85 zpx:95 abs:8D absx:9D absy:99 indx:81 indy:91",
    "STX zp:86 zpy:96 abs:8E",
    "STY zp:84 zpx:94 abs:8C",
    "TAX imp:AA", "TAY imp:A8", "TSX imp:BA", "TXA imp:8A", "TXS imp:9A", "TYA imp:98",
};

// A default entry has Op None, which is how Step recognises an opcode that no row listed.
struct TOpcode {
    TOp Op = None; // undocumented
    TMode Mode = Imp;
};

// Each name takes four characters with its blank, so a whole name starts at a multiple of 4. "AND"
// is found at 4, and 4 / 4 + 1 = 2 is its TOp value. Text that straddles two names, such as "C A"
// at 2, is refused.
TOp OpNamed(const std::string& mnemonic)
{
    const size_t at = kOpNames.find(mnemonic);
    if (mnemonic.size() != 3 || at == std::string_view::npos || at % 4 != 0)
        throw std::logic_error("unknown mnemonic " + mnemonic);
    return TOp(at / 4 + 1);
}

const std::array<TOpcode, 256>& Opcodes()
{
    // Built once, at the first call. If a bad row makes the lambda throw, the table stays
    // uninitialised and the next call builds it again.
    static const std::array<TOpcode, 256> table = [] {
        std::array<TOpcode, 256> t {};
        for (std::string_view row : kInstructions) {
            std::istringstream words {std::string(row)};
            std::string mnemonic, entry;
            words >> mnemonic;
            while (words >> entry) {
                // For "imm:69" the colon is at 3, the name "imm" gives mode 2, which is Imm, and
                // the hexadecimal digits give opcode 0x69.
                const size_t colon = entry.find(':');
                int mode = 0;
                while (kModeNames[mode] != entry.substr(0, colon))
                    ++mode;
                const int code = int(std::strtol(entry.c_str() + colon + 1, nullptr, 16));
                // A mistyped opcode that collides with another would otherwise silently replace
                // it.
                if (t[size_t(code)].Op != None)
                    throw std::logic_error("opcode listed twice: " + entry);
                t[size_t(code)] = {OpNamed(mnemonic), TMode(mode)};
            }
        }
        return t;
    }();
    return table;
}

} // namespace

// Low byte first. The cast makes the second read wrap from 0xFFFF to 0x0000.
uint16_t TCpu6502::Word(uint16_t address)
{
    return uint16_t(bus_.Read(address) | bus_.Read(uint16_t(address + 1)) << 8);
}

void TCpu6502::SetNZ(uint8_t v)
{
    Flag(Z, v == 0);
    Flag(N, v & 0x80);
}

// C means that no borrow was needed, in an unsigned comparison. With reg 0x10 and v 0x20, C is
// cleared and the difference 0xF0 sets N. Only the flags change, and V keeps its value.
void TCpu6502::Compare(uint8_t reg, uint8_t v)
{
    Flag(C, reg >= v);
    SetNZ(uint8_t(reg - v));
}

void TCpu6502::Add(uint8_t v)
{
    // C is bit 0 of P, so this is 0 or 1 and can be added directly.
    const int carry = P & C;
    const int binary = A + v + carry;
    // Overflow means that both operands have the same sign and the sum has the other: 0x50 + 0x50
    // = 0xA0 sets V. It must be computed while A still holds the old value.
    Flag(V, ~(A ^ v) & (A ^ binary) & 0x80);
    if (P & D) {
        // Decimal mode adds digit by digit. For 0x58 + 0x46 with carry, lo is 15 and becomes 21,
        // hi becomes 10 and then 16, so A is 0x05 with C set: 58 + 46 + 1 = 105.
        int lo = (A & 0x0F) + (v & 0x0F) + carry, hi = (A >> 4) + (v >> 4);
        if (lo > 9)
            lo += 6, ++hi;
        // Z comes from the binary sum and not from the decimal result: 0x99 + 0x01 leaves A at
        // 0x00, but the binary sum 0x9A clears Z.
        Flag(Z, uint8_t(binary) == 0);
        // N is taken after the carry from the low digit but before the high digit is corrected, so
        // this line must stay ahead of the correction.
        Flag(N, hi & 8);
        if (hi > 9)
            hi += 6;
        Flag(C, hi > 15);
        A = uint8_t(hi << 4 | (lo & 0x0F));
        return;
    }
    Flag(C, binary > 0xFF);
    A = uint8_t(binary);
    SetNZ(A);
}

void TCpu6502::Subtract(uint8_t v)
{
    // Carry is the inverted borrow, so a set C subtracts exactly v. It is read here because C is
    // overwritten before the decimal branch needs it.
    const int borrow = 1 - (P & C);
    const int binary = A - v - borrow;
    Flag(V, (A ^ v) & (A ^ binary) & 0x80);
    Flag(C, binary >= 0);
    // All four flags follow the binary difference, in decimal mode too.
    SetNZ(uint8_t(binary));
    if (P & D) {
        // For 0x42 - 0x13 without borrow, lo is -1 and becomes -7, whose low four bits are 9, and
        // hi is 4 - 1 - 1 = 2, which gives 0x29.
        int lo = (A & 0x0F) - (v & 0x0F) - borrow, hi = (A >> 4) - (v >> 4);
        if (lo < 0)
            lo -= 6, --hi;
        if (hi < 0)
            hi -= 6;
        A = uint8_t(hi << 4 | (lo & 0x0F));
        return;
    }
    A = uint8_t(binary);
}

// The stack holds the address minus one, because RTS adds one after pulling. For 0x0600 it pushes
// 0x05 and then 0xFF; the high byte goes first so that the low byte is pulled first.
void TCpu6502::PushReturn(uint16_t address)
{
    const uint16_t pushed = uint16_t(address - 1);
    Push(uint8_t(pushed >> 8));
    Push(uint8_t(pushed));
}

void TCpu6502::Nmi()
{
    Push(uint8_t(PC >> 8));
    Push(uint8_t(PC));
    Push(uint8_t((P | U) & ~B));
    Flag(I, true);
    PC = Word(0xFFFA);
}

void TCpu6502::Step()
{
    // Kept for the error message, as Fetch moves PC on.
    const uint16_t at = PC;
    const TOpcode& op = Opcodes()[Fetch()];
    if (op.Op == None) {
        std::ostringstream what;
        what << "undocumented opcode " << std::hex << int(bus_.Read(at)) << " at " << at;
        throw std::runtime_error(what.str());
    }
    // Stays 0 for Imp and Acc, whose operations do not use it.
    uint16_t address = 0;
    switch (op.Mode) {
    case Imp:
    case Acc:
        break;
    case Imm:
        // The operand's own location serves as the address, so immediate operands go through
        // load() like the others.
        address = PC++;
        break;
    case Zp:
        address = Fetch();
        break;
    case Zpx:
        // The sum wraps inside page zero: 0xF0 with X = 0x20 gives 0x10, not 0x110.
        address = uint8_t(Fetch() + X);
        break;
    case Zpy:
        address = uint8_t(Fetch() + Y);
        break;
    case Abs:
        address = Word(PC), PC += 2;
        break;
    case Absx:
        address = uint16_t(Word(PC) + X), PC += 2;
        break;
    case Absy:
        address = uint16_t(Word(PC) + Y), PC += 2;
        break;
    case Ind: { // the page-wrapping bug of the NMOS part
        const uint16_t pointer = Word(PC);
        // For a pointer of 0x10FF the high byte comes from 0x1000 and not from 0x1100.
        address = uint16_t(bus_.Read(pointer) | bus_.Read(uint16_t((pointer & 0xFF00) | uint8_t(pointer + 1))) << 8);
        PC += 2;
        break;
    }
    // X selects the pointer and is added before the pointer is read. Both the sum and the
    // pointer's second byte wrap inside page zero.
    case Indx: {
        const uint8_t z = uint8_t(Fetch() + X);
        address = uint16_t(bus_.Read(z) | bus_.Read(uint8_t(z + 1)) << 8);
        break;
    }
    // Y is added after the pointer is read, to the full 16-bit address, so the result may lie in
    // the next page.
    case Indy: {
        const uint8_t z = Fetch();
        address = uint16_t((bus_.Read(z) | bus_.Read(uint8_t(z + 1)) << 8) + Y);
        break;
    }
    case Rel: {
        // The offset is signed and counts from the next instruction: 0xFE is -2, a branch to
        // itself.
        const int8_t offset = int8_t(Fetch());
        address = uint16_t(PC + offset);
        break;
    }
    }
    // Reads only when called, so a store does not first read its target, which matters on a bus
    // where reads have side effects.
    auto load = [&] { return bus_.Read(address); };
    // Read-modify-write on memory or, in accumulator mode, on A.
    auto modify = [&](auto f) {
        const uint8_t v = f(op.Mode == Acc ? A : load());
        if (op.Mode == Acc)
            A = v;
        else
            bus_.Write(address, v);
        // Touches only N and Z, so the C that the shift lambdas set survives.
        SetNZ(v);
    };
    auto branch = [&](bool taken) {
        if (taken)
            PC = address;
    };
    switch (op.Op) {
    case None:
    case NOP:
        break;
    case ADC:
        Add(load());
        break;
    case SBC:
        Subtract(load());
        break;
    case AND:
        SetNZ(A &= load());
        break;
    case ORA:
        SetNZ(A |= load());
        break;
    case EOR:
        SetNZ(A ^= load());
        break;
    case ASL:
        modify([&](uint8_t v) {
            Flag(C, v & 0x80);
            return uint8_t(v << 1);
        });
        break;
    case LSR:
        modify([&](uint8_t v) {
            Flag(C, v & 1);
            return uint8_t(v >> 1);
        });
        break;
    case ROL:
        modify([&](uint8_t v) {
            // The old carry must be saved before the next line replaces it with the bit shifted
            // out.
            const int carry = P & C;
            Flag(C, v & 0x80);
            return uint8_t(v << 1 | carry);
        });
        break;
    case ROR:
        modify([&](uint8_t v) {
            const int carry = P & C;
            Flag(C, v & 1);
            return uint8_t(v >> 1 | carry << 7);
        });
        break;
    case INC:
        modify([](uint8_t v) { return uint8_t(v + 1); });
        break;
    case DEC:
        modify([](uint8_t v) { return uint8_t(v - 1); });
        break;
    case BCC:
        branch(!(P & C));
        break;
    case BCS:
        branch(P & C);
        break;
    case BEQ:
        branch(P & Z);
        break;
    case BNE:
        branch(!(P & Z));
        break;
    case BMI:
        branch(P & N);
        break;
    case BPL:
        branch(!(P & N));
        break;
    case BVC:
        branch(!(P & V));
        break;
    case BVS:
        branch(P & V);
        break;
    // Z comes from the AND with A, but N and V are bits 7 and 6 of the operand itself. A is
    // unchanged.
    case BIT: {
        const uint8_t v = load();
        Flag(Z, (A & v) == 0);
        Flag(N, v & 0x80);
        Flag(V, v & 0x40);
        break;
    }
    case BRK:
        // Skips the byte after the opcode, so RTI resumes two bytes past the BRK.
        ++PC;
        Push(uint8_t(PC >> 8));
        Push(uint8_t(PC));
        Push(P | B | U);
        Flag(I, true);
        PC = Word(0xFFFE);
        break;
    case CLC:
        Flag(C, false);
        break;
    case CLD:
        Flag(D, false);
        break;
    case CLI:
        Flag(I, false);
        break;
    case CLV:
        Flag(V, false);
        break;
    case SEC:
        Flag(C, true);
        break;
    case SED:
        Flag(D, true);
        break;
    case SEI:
        Flag(I, true);
        break;
    case CMP:
        Compare(A, load());
        break;
    case CPX:
        Compare(X, load());
        break;
    case CPY:
        Compare(Y, load());
        break;
    case DEX:
        SetNZ(--X);
        break;
    case DEY:
        SetNZ(--Y);
        break;
    case INX:
        SetNZ(++X);
        break;
    case INY:
        SetNZ(++Y);
        break;
    case JMP:
        PC = address;
        break;
    case JSR:
        PushReturn(PC);
        PC = address;
        break;
    case RTS: {
        // Pulled in a statement of its own, because C++ does not fix the order of two Pull() calls
        // within one expression.
        const uint8_t lo = Pull();
        PC = uint16_t((lo | Pull() << 8) + 1);
        break;
    }
    case RTI: {
        // B has a meaning only in pushed copies, so it is dropped here and U is kept set.
        P = uint8_t((Pull() | U) & ~B);
        const uint8_t lo = Pull();
        PC = uint16_t(lo | Pull() << 8);
        break;
    }
    case LDA:
        SetNZ(A = load());
        break;
    case LDX:
        SetNZ(X = load());
        break;
    case LDY:
        SetNZ(Y = load());
        break;
    case STA:
        bus_.Write(address, A);
        break;
    case STX:
        bus_.Write(address, X);
        break;
    case STY:
        bus_.Write(address, Y);
        break;
    case PHA:
        Push(A);
        break;
    case PHP:
        Push(P | B | U);
        break;
    case PLA:
        SetNZ(A = Pull());
        break;
    case PLP:
        P = uint8_t((Pull() | U) & ~B);
        break;
    case TAX:
        SetNZ(X = A);
        break;
    case TAY:
        SetNZ(Y = A);
        break;
    case TSX:
        SetNZ(X = S);
        break;
    case TXA:
        SetNZ(A = X);
        break;
    case TYA:
        SetNZ(A = Y);
        break;
    // Unlike the other transfers, this one leaves the flags alone.
    case TXS:
        S = X;
        break;
    }
}

// Compares PC before and after each step, so it recognises only an instruction that leaves PC
// where it was, such as JMP to its own address. A loop of two or more instructions uses up
// maxSteps. The looping instruction itself counts as a step, and an exception from Step passes
// through.
bool TCpu6502::RunUntilLoop(int64_t maxSteps)
{
    for (int64_t i = 0; i < maxSteps; ++i) {
        const uint16_t at = PC;
        Step();
        if (PC == at)
            return true;
    }
    return false;
}

} // namespace pelk::test
