// Saving a picture under a file name: ".jpg", ".png", ".bmp" and ".gif"
// through their own encoders, every other extension through the write
// dispatcher.
#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/write_dispatcher.h"

namespace pelk {

bool SaveJPG(const std::string& fileName, const TQBitmap& image, std::string& error);
bool SavePNG(const std::string& fileName, const TQBitmap& image, std::string& error);
bool SaveBMP(const std::string& fileName, const TQBitmap& image, std::string& error);
// 256 colours: the 20 static ones and an octree palette, Floyd-Steinberg.
bool SaveGIF(const std::string& fileName, const TQBitmap& image, std::string& error);

// The dispatcher key of a file name: "KOA.PRG" for x.koa.prg, else the
// format word.
std::string SaveKey(const std::string& fileName);

TWriteResult SaveImageAs(const std::string& fileName, const TQBitmap& image);
// The same for a picture the caller gives up, which spares a copy of it.
TWriteResult SaveImageAs(const std::string& fileName, TQBitmap&& image);

// Whether SaveImageAs has a writer for the file name's extension.
bool CanSave(const std::string& fileName);
struct TSaveFormat {
    std::string Key;   // "KOA"
    const char* Label; // "KOA - Koala Painter"; null for a second spelling (JPEG)
};

// Every key that can be saved, the direct savers' first, then the write
// table's.
std::vector<TSaveFormat> SaveFormats();

} // namespace pelk
