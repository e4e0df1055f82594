// A small 6502 interpreter for running the viewers the retro executable
// builders write: the documented instructions, with decimal mode, over a
// bus the test provides (memory and the machine's registers).
#pragma once

#include <cstdint>

namespace pelk::test {

class TBus {
public:
    virtual uint8_t Read(uint16_t address) = 0;
    virtual void Write(uint16_t address, uint8_t value) = 0;

protected:
    ~TBus() = default;
};

class TCpu6502 {
public:
    explicit TCpu6502(TBus& bus) : bus_(bus) {}

    uint16_t PC = 0;
    uint8_t A = 0, X = 0, Y = 0, S = 0xFF;
    uint8_t P = 0x24; // interrupts disabled, the unused bit set

    enum : uint8_t { C = 1, Z = 2, I = 4, D = 8, B = 16, U = 32, V = 64, N = 128 };

    // One instruction; an undocumented opcode throws std::runtime_error.
    void Step();
    // Enters the handler whose address is at 0xFFFA, as the NMI line does.
    void Nmi();
    // Pushes a return address as JSR does: RTS continues at address.
    void PushReturn(uint16_t address);
    // Steps until an instruction jumps to itself (the end of a program that
    // loops for ever); false when that takes more than maxSteps.
    bool RunUntilLoop(int64_t maxSteps);

private:
    uint8_t Fetch() { return bus_.Read(PC++); }
    uint16_t Word(uint16_t address);
    void Push(uint8_t v) { bus_.Write(uint16_t(0x100 | S--), v); }
    uint8_t Pull() { return bus_.Read(uint16_t(0x100 | ++S)); }
    void SetNZ(uint8_t v);
    void Flag(uint8_t flag, bool on) { P = on ? uint8_t(P | flag) : uint8_t(P & ~flag); }
    void Compare(uint8_t reg, uint8_t v);
    void Add(uint8_t v);
    void Subtract(uint8_t v);

    TBus& bus_;
};

} // namespace pelk::test
