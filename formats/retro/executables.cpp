#include "formats/retro/executables.h"

namespace pelk {

namespace {

using TBytes = std::span<const uint8_t>;

// Koala viewer, loaded at 0x0801; the Koala file follows at 0x1FFE, so its
// bitmap is at 0x2000, screen at 0x3F40, colours at 0x4328, background at
// 0x4710.
constexpr uint8_t kKoalaStub[] = {
    0x01, 0x08,                         // load address 0x0801
    0x0B, 0x08, 0xD8, 0x07,             // next line 0x080B, line 2008
    0x9E, '2', '0', '6', '1', 0x00,     // SYS 2061
    0x00, 0x00,                         // end of program
    0xA9, 0x0B, 0x8D, 0x11, 0xD0,       // 080D  LDA #$0B  STA $D011   screen off
    0xA9, 0x00, 0x8D, 0x20, 0xD0,       // 0812  LDA #$00  STA $D020   black border
    0xAD, 0x10, 0x47, 0x8D, 0x21, 0xD0, // 0817  LDA $4710 STA $D021   background
    0xA2, 0x00,                         // 081D  LDX #$00
    0xBD, 0x40, 0x3F, 0x9D, 0x00, 0x04, // 081F  LDA $3F40,X STA $0400,X  screen
    0xBD, 0x40, 0x40, 0x9D, 0x00, 0x05, // 0825  LDA $4040,X STA $0500,X
    0xBD, 0x40, 0x41, 0x9D, 0x00, 0x06, // 082B  LDA $4140,X STA $0600,X
    0xBD, 0x40, 0x42, 0x9D, 0x00, 0x07, // 0831  LDA $4240,X STA $0700,X
    0xBD, 0x28, 0x43, 0x9D, 0x00, 0xD8, // 0837  LDA $4328,X STA $D800,X  colours
    0xBD, 0x28, 0x44, 0x9D, 0x00, 0xD9, // 083D  LDA $4428,X STA $D900,X
    0xBD, 0x28, 0x45, 0x9D, 0x00, 0xDA, // 0843  LDA $4528,X STA $DA00,X
    0xBD, 0x28, 0x46, 0x9D, 0x00, 0xDB, // 0849  LDA $4628,X STA $DB00,X
    0xE8, 0xD0, 0xCD,                   // 084F  INX  BNE $081F
    0xA9, 0x3B, 0x8D, 0x11, 0xD0,       // 0852  LDA #$3B  STA $D011   bitmap mode
    0xA9, 0x18, 0x8D, 0x18, 0xD0,       // 0857  LDA #$18  STA $D018   screen 0400, bitmap 2000
    0xA9, 0xD8, 0x8D, 0x16, 0xD0,       // 085C  LDA #$D8  STA $D016   multicolour
    0x4C, 0x61, 0x08,                   // 0861  JMP $0861
};
static_assert(sizeof kKoalaStub == 101);
constexpr size_t kKoalaGap = 6042; // zeros up to 0x1FFE

// Art Studio viewer, loaded at 0x0801; the picture from its offset 2 on
// follows at 0x0855: bitmap 0x0855..0x2794, screen 0x2795. The bitmap moves
// up to 0x2000 a page at a time from the top, as the two areas overlap; the
// page loop patches the high bytes of its own copy instructions.
constexpr uint8_t kArtStudioStub[] = {
    0x01, 0x08,                         // load address 0x0801
    0x0B, 0x08, 0x00, 0x00,             // next line 0x080B, line 0
    0x9E, '2', '0', '6', '1', 0x00,     // SYS 2061
    0x00, 0x00,                         // end of program
    0x78,                               // 080D  SEI
    0xA2, 0x00,                         // 080E  LDX #$00
    0xBD, 0x95, 0x27, 0x9D, 0x00, 0x04, // 0810  LDA $2795,X STA $0400,X  screen
    0xBD, 0x95, 0x28, 0x9D, 0x00, 0x05, // 0816  LDA $2895,X STA $0500,X
    0xBD, 0x95, 0x29, 0x9D, 0x00, 0x06, // 081C  LDA $2995,X STA $0600,X
    0xBD, 0x95, 0x2A, 0x9D, 0x00, 0x07, // 0822  LDA $2A95,X STA $0700,X
    0xE8, 0xD0, 0xE5,                   // 0828  INX  BNE $0810
    0xA2, 0x00,                         // 082B  LDX #$00                  next page
    0xBD, 0x55, 0x27,                   // 082D  LDA $2755,X               high byte at 082F
    0x9D, 0x00, 0x3F,                   // 0830  STA $3F00,X               high byte at 0832
    0xE8, 0xD0, 0xF7,                   // 0833  INX  BNE $082D
    0xCE, 0x2F, 0x08,                   // 0836  DEC $082F
    0xCE, 0x32, 0x08,                   // 0839  DEC $0832
    0xAD, 0x32, 0x08, 0xC9, 0x1F,       // 083C  LDA $0832 CMP #$1F        page 2000 done?
    0xD0, 0xE8,                         // 0841  BNE $082B
    0xA9, 0x00, 0x8D, 0x20, 0xD0,       // 0843  LDA #$00  STA $D020   black border
    0xA9, 0x3B, 0x8D, 0x11, 0xD0,       // 0848  LDA #$3B  STA $D011   bitmap mode
    0xA9, 0x18, 0x8D, 0x18, 0xD0,       // 084D  LDA #$18  STA $D018   screen 0400, bitmap 2000
    0x4C, 0x52, 0x08,                   // 0852  JMP $0852
};
static_assert(sizeof kArtStudioStub == 86);

// Graphics 8 executable: the header of the picture's segment 0x2010..0x3F4F.
constexpr uint8_t kGraphics8Head[6] = {0xFF, 0xFF, 0x10, 0x20, 0x4F, 0x3F};

// The rest of the first segment after the picture: 0x3810..0x394F.
constexpr size_t kGraphics8Filler = 320;

// Segment 0x4000..0x414A: at 0x4000 the display list, 192 mode F lines of
// 40 bytes from 0x2010; the memory scan restarts at 0x3000 as ANTIC's
// counter wraps at a 4K boundary.
constexpr uint8_t kDisplayListHead[] = {0x00, 0x40, 0x4A, 0x41, // segment 0x4000..0x414A
                                        0x70, 0x70, 0x70,       // 24 blank lines
                                        0x4F, 0x10, 0x20};      // mode F from 0x2010
constexpr int kLinesBefore4K = 101;
constexpr uint8_t kDisplayListRescan[] = {0x4F, 0x00, 0x30}; // mode F from 0x3000
constexpr int kLinesAfter4K = 89;
constexpr uint8_t kDisplayListEnd[] = {0x41, 0x00, 0x40}; // jump to 0x4000, wait for vertical blank

// The viewer at 0x40CA, entered through the run address and left with RTS
// when a key is held: the OS ROM is switched off so that the NMI vector can
// point at the handler at 0x4121, which sets up the display at every
// vertical blank.
constexpr uint8_t kGraphics8Viewer[] = {
    0xA5, 0x14,             // 40CA  LDA $14
    0xC5, 0x14, 0xF0, 0xFC, // 40CC  CMP $14  BEQ $40CC     next frame
    0x78,                   // 40D0  SEI
    0xA9, 0x00,             // 40D1  LDA #$00
    0x8D, 0x0E, 0xD4,       // 40D3  STA $D40E              no NMIs
    0x8D, 0x00, 0xD4,       // 40D6  STA $D400              no display while the list changes
    0xA9, 0xFE, 0x8D, 0x01, 0xD3, // 40D9  LDA #$FE STA $D301  OS ROM off
    0xA9, 0x00, 0x8D, 0x02, 0xD4, // 40DE  LDA #$00 STA $D402  display list 4000
    0xA9, 0x40, 0x8D, 0x03, 0xD4, // 40E3  LDA #$40 STA $D403
    0xA9, 0x21, 0x8D, 0xFA, 0xFF, // 40E8  LDA #$21 STA $FFFA  NMI vector 4121
    0xA9, 0x41, 0x8D, 0xFB, 0xFF, // 40ED  LDA #$41 STA $FFFB
    0x8D, 0x0F, 0xD4,             // 40F2  STA $D40F           clear pending NMI status
    0xA9, 0xC0, 0x8D, 0x0E, 0xD4, // 40F5  LDA #$C0 STA $D40E  display list and vertical blank NMIs
    0xAD, 0x0B, 0xD4, 0xD0, 0xFB, // 40FA  LDA $D40B BNE $40FA  top of the frame
    0xAD, 0x0F, 0xD2,             // 40FF  LDA $D20F
    0x29, 0x04, 0xD0, 0xF9,       // 4102  AND #$04 BNE $40FF   until a key is held
    0xAD, 0x0B, 0xD4, 0xF0, 0xFB, // 4106  LDA $D40B BEQ $4106  past the top line
    0xAD, 0x0B, 0xD4, 0xD0, 0xFB, // 410B  LDA $D40B BNE $410B  and at the top again
    0xA9, 0xFF, 0x8D, 0x01, 0xD3, // 4110  LDA #$FF STA $D301  OS ROM on
    0xA9, 0x40, 0x8D, 0x0E, 0xD4, // 4115  LDA #$40 STA $D40E  vertical blank NMIs only
    0x58,                         // 411A  CLI
    0xA9, 0xFF, 0x8D, 0xFC, 0x02, // 411B  LDA #$FF STA $02FC  forget the key
    0x60,                         // 4120  RTS
    // NMI handler
    0x2C, 0x0F, 0xD4,             // 4121  BIT $D40F
    0x10, 0x01, 0x40,             // 4124  BPL $4127  RTI      a display list interrupt
    0xD8,                         // 4127  CLD
    0x48, 0x8A, 0x48, 0x98, 0x48, // 4128  PHA TXA PHA TYA PHA
    0x8D, 0x0F, 0xD4,             // 412D  STA $D40F           acknowledge
    0xA9, 0x22, 0x8D, 0x00, 0xD4, // 4130  LDA #$22 STA $D400  normal playfield, list DMA
    0xA9, 0x0E, 0x8D, 0x17, 0xD0, // 4135  LDA #$0E STA $D017  pixels white
    0xA9, 0x00, 0x8D, 0x1A, 0xD0, // 413A  LDA #$00 STA $D01A  border black
    0x8D, 0x18, 0xD0,             // 413F  STA $D018           background black
    0x8D, 0x1B, 0xD0,             // 4142  STA $D01B           no GTIA mode: hires
    0x68, 0xA8, 0x68, 0xAA, 0x68, // 4145  PLA TAY PLA TAX PLA
    0x40,                         // 414A  RTI
};
static_assert(sizeof kGraphics8Viewer == 129);

constexpr uint8_t kRunAddress[] = {0xE0, 0x02, 0xE1, 0x02, 0xCA, 0x40};

// The display list fills 0x4000..0x40C9, the viewer 0x40CA..0x414A.
static_assert(sizeof kDisplayListHead - 4 + kLinesBefore4K + sizeof kDisplayListRescan + kLinesAfter4K +
                  sizeof kDisplayListEnd ==
              0xCA);

void Append(std::vector<uint8_t>& out, TBytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

} // namespace

std::vector<uint8_t> KoalaProgram(TBytes koala)
{
    if (koala.size() != kKoalaFileSize)
        return {};
    std::vector<uint8_t> out(kKoalaStub, kKoalaStub + sizeof kKoalaStub);
    out.resize(out.size() + kKoalaGap, 0);
    Append(out, koala);
    return out;
}

std::vector<uint8_t> ArtStudioProgram(TBytes artStudio)
{
    if (artStudio.size() != kArtStudioFileSize)
        return {};
    std::vector<uint8_t> out(kArtStudioStub, kArtStudioStub + sizeof kArtStudioStub);
    Append(out, artStudio.subspan(2));
    return out;
}

std::vector<uint8_t> Graphics8Executable(TBytes graphics8)
{
    if (graphics8.size() != kGraphics8FileSize)
        return {};
    std::vector<uint8_t> out(kGraphics8Head, kGraphics8Head + sizeof kGraphics8Head);
    Append(out, graphics8);
    out.push_back(0x0E);
    out.resize(out.size() + kGraphics8Filler - 1, 0);
    Append(out, kDisplayListHead);
    out.resize(out.size() + kLinesBefore4K, 0x0F);
    Append(out, kDisplayListRescan);
    out.resize(out.size() + kLinesAfter4K, 0x0F);
    Append(out, kDisplayListEnd);
    Append(out, kGraphics8Viewer);
    Append(out, kRunAddress);
    return out;
}

} // namespace pelk
