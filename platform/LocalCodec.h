#pragma once

class QTextCodec;

// The "local 8-bit code page" of names stored in device blocks, firmware headers and Config.ini: UTF-8 on
// this platform, whatever the locale says.
QTextCodec* LocalCodec();
