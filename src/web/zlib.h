// The few zlib calls the screenshot writer makes, for the browser build, which has no zlib:
// a stream of stored (uncompressed) blocks is a valid zlib stream (web_zlib.cpp).
#pragma once

#include <cstddef>

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

#define Z_OK 0
#define Z_BUF_ERROR (-5)

uLong crc32(uLong crc, const Bytef *buf, uInt len);
uLong compressBound(uLong sourceLen);
int compress2(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen, int level);
