/*
 * Recolours a picture through one 256-entry table per channel. A look is stored as text, three
 * lists of "in:out" points; applying one finds it by name, expands each list into a table by
 * straight lines between the points, mixes the tables with the unchanged values according to the
 * strength, and maps the pixels through the result. The tables are built anew on each call, and
 * the list of looks is constant, so no state is carried between calls.
 */
#include "operations/looks.h"

#include <algorithm>
#include <charconv>

#include "core/decode.h"

namespace pelk {

namespace {

// clang-format off
constexpr TLook kLooks[] = {
    {"Amaro",
     "0:27, 47:66, 81:104, 117:151, 162:186, 221:221, 255:254",
     "0:0, 54:60, 86:107, 105:139, 125:164, 169:197, 233:238, 255:254",
     "0:26, 44:75, 89:133, 123:159, 215:205, 240:230, 255:253"},
    {"Brannan",
     "0:0, 52:21, 85:47, 117:86, 147:132, 213:255, 255:255",
     "0:0, 59:54, 171:194, 208:227, 255:254",
     "0:28, 255:222"},
    {"Brooklyn",
     "0:0, 3:19, 10:40, 27:71, 50:93, 76:106, 181:206, 209:241, 236:251, 255:253",
     "0:0, 22:18, 41:45, 77:115, 128:175, 171:207, 238:243, 255:247",
     "0:0, 37:60, 61:106, 80:128, 255:240"},
    {"Charmes",
     "0:40, 32:42, 54:64, 76:95, 106:129, 135:165, 170:197, 255:241",
     "0:7, 32:9, 54:25, 88:77, 123:136, 155:168, 250:237, 255:240",
     "0:37, 30:39, 51:60, 73:94, 131:139, 201:174, 255:210"},
    {"Hefe",
     "0:0, 47:50, 117:152, 145:183, 192:222, 255:255",
     "0:0, 45:32, 82:75, 127:144, 165:190, 210:226, 255:253",
     "0:0, 50:27, 78:56, 115:108, 141:146, 175:188, 216:223, 255:247"},
    {"Hudson",
     "0:36, 61:69, 123:118, 220:215, 255:254",
     "0:0, 255:254",
     "0:0, 102:124, 172:194, 240:245, 255:254"},
    {"Kelvin",
     "0:0, 48:68, 95:165, 117:193, 146:216, 188:236, 240:249, 255:249",
     "0:0, 79:86, 139:166, 198:232, 223:255, 255:255",
     "0:0, 90:2, 109:45, 117:62, 132:107, 141:126, 144:138, 169:190, 195:222, 225:247, 241:255, 255:255"},
    {"Lo Fi",
     "0:0, 34:14, 70:45, 105:90, 162:181, 199:223, 233:247, 255:255",
     "0:0, 34:14, 70:45, 105:90, 162:181, 199:223, 233:247, 255:255",
     "0:0, 34:14, 70:45, 105:90, 162:181, 199:223, 233:247, 255:255"},
    {"Mayfair",
     "0:25, 70:65, 106:98, 176:184, 209:215, 255:242",
     "0:14, 54:54, 87:78, 160:166, 195:195, 253:225, 255:226",
     "0:14, 115:113, 181:184, 206:203, 255:231"},
    {"Nashville",
     "0:0, 70:28, 73:47, 80:74, 90:100, 114:139, 163:197, 200:233, 255:255",
     "0:0, 24:11, 28:24, 43:54, 70:90, 126:146, 197:208, 255:231",
     "0:65, 24:77, 99:128, 204:188, 255:208"},
    {"Rise",
     "0:22, 49:82, 87:136, 114:160, 215:212, 239:234, 255:254",
     "0:22, 42:60, 73:98, 109:143, 128:160, 215:218, 255:254",
     "0:32, 67:86, 117:134, 170:170, 230:215, 246:237, 255:254"},
    {"Sierra",
     "0:10, 222:216, 255:248",
     "0:12, 255:233",
     "0:27, 255:220"},
    {"Skyline",
     "0:0, 41:41, 78:69, 100:101, 124:141, 156:173, 218:218, 255:254",
     "0:0, 38:31, 67:70, 113:133, 151:169, 218:218, 255:254",
     "0:0, 45:46, 90:108, 128:146, 211:200, 255:254"},
    {"Stinson",
     "0:45, 7:52, 55:76, 89:106, 131:150, 192:197, 255:237",
     "0:40, 16:48, 52:64, 86:92, 134:143, 193:189, 255:228",
     "0:38, 14:45, 53:61, 93:92, 140:141, 199:186, 255:220"},
    {"Valencia",
     "0:30, 20:55, 96:121, 255:240",
     "0:0, 27:43, 71:91, 213:219, 255:254",
     "0:28, 54:80, 172:172, 255:233"},
    {"Vesper",
     "0:37, 49:57, 69:75, 83:100, 104:149, 123:176, 187:227, 243:254, 255:255",
     "0:19, 36:43, 59:69, 81:106, 106:153, 127:178, 174:210, 255:254",
     "0:21, 7:33, 73:103, 108:146, 153:174, 200:213, 255:249"},
    {"Walden",
     "0:11, 25:28, 51:59, 62:81, 85:120, 91:133, 109:159, 123:180, 158:215, 195:238, 240:252, 255:253",
     "0:39, 15:51, 26:63, 29:69, 40:80, 50:95, 64:109, 70:119, 105:161, 136:189, 178:218, 233:242, 255:246",
     "0:90, 29:108, 38:117, 48:121, 50:128, 61:132, 66:137, 109:166, 120:170, 178:200, 255:226"},
    {"X Pro2",
     "0:0, 39:24, 76:62, 183:201, 217:234, 255:255",
     "0:0, 39:24, 76:62, 183:201, 217:234, 255:255",
     "0:28, 255:228"},
};
// clang-format on

// Reads "in:out" at the start of s and moves past it and its comma.
bool NextPoint(std::string_view& s, int& in, int& out)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == ','))
        s.remove_prefix(1);
    const char* end = s.data() + s.size();
    // The end pointer bounds the parse, since a string_view need not end in a zero. A minus sign
    // is accepted, but a space around the colon makes the point fail.
    auto [colon, e1] = std::from_chars(s.data(), end, in);
    if (e1 != std::errc() || colon == end || *colon != ':')
        return false;
    auto [rest, e2] = std::from_chars(colon + 1, end, out);
    if (e2 != std::errc())
        return false;
    // From "0:27, 47:66" this leaves ", 47:66"; the separators are skipped at the start of the
    // next call.
    s.remove_prefix(size_t(rest - s.data()));
    return true;
}

} // namespace

// The span refers to a static table, so it stays valid for the whole run.
std::span<const TLook> Looks() { return kLooks; }

// The match is exact, including case and spaces, and an unknown name gives null, which callers
// must test for.
const TLook* FindLook(std::string_view name)
{
    for (const TLook& look : kLooks)
        if (name == look.Name)
            return &look;
    return nullptr;
}

TChannelTable CurveFromPoints(std::string_view points)
{
    TChannelTable curve;
    // Starting from the identity means that inputs not covered by the points keep their value. An
    // empty or unreadable list, or a single point, therefore changes nothing, and a bad point
    // further on ends the curve there.
    for (int i = 0; i < 256; ++i)
        curve[size_t(i)] = uint8_t(i);
    int x0, y0, x1, y1;
    if (!NextPoint(points, x0, y0))
        return curve;
    while (NextPoint(points, x1, y1)) {
        // Between 0:10 and 222:216, input 111 becomes 10 + 206 * 111 / 222 = 113. A point shared
        // by two segments is written twice with the same value. Two points with equal input would
        // divide by zero, so the later output is taken instead; a point that goes backwards writes
        // nothing. Clamping v keeps the index within the table even for points beyond 0..255.
        for (int v = std::max(x0, 0); v <= std::min(x1, 255); ++v)
            curve[size_t(v)] = uint8_t(
                std::clamp<int64_t>(x1 == x0 ? y1 : Nearest(y0 + double(y1 - y0) * (v - x0) / (x1 - x0)), 0, 255));
        x0 = x1, y0 = y1;
    }
    return curve;
}

void ApplyCurves(TQBitmap& image, const TChannelTable& red, const TChannelTable& green, const TChannelTable& blue,
                 int strength)
{
    strength = std::clamp(strength, 0, 100);
    // Strength 0 would reproduce the source, so the pixels are not touched.
    if (strength == 0)
        return;
    // The blend in extended precision, truncated: at 50 a channel 0 whose
    // curve gives 255 becomes 127.
    const long double x = strength / 100.0L;
    // A weighted mean of the curve's output and the input: at strength 25, input 100 with curve
    // value 200 gives 0.25 * 200 + 0.75 * 100 = 125. Blending the tables once costs 256 steps a
    // channel instead of a calculation for each pixel.
    auto blend = [x](const TChannelTable& curve) {
        TChannelTable t;
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = uint8_t(std::clamp(x * curve[size_t(v)] + (1 - x) * v, 0.0L, 255.0L));
        return t;
    };
    // At 100 the blend would return the curves as they are, so they are applied directly.
    if (strength == 100)
        ApplyChannelTables(image, red, green, blue);
    else
        ApplyChannelTables(image, blend(red), blend(green), blend(blue));
}

void ApplyLook(TQBitmap& image, std::string_view name, int strength)
{
    // An unknown name leaves the picture unchanged and reports nothing, so a caller that needs to
    // tell the difference has to ask FindLook first.
    if (const TLook* look = FindLook(name))
        ApplyCurves(image, CurveFromPoints(look->Red), CurveFromPoints(look->Green), CurveFromPoints(look->Blue),
                    strength);
}

} // namespace pelk
