#pragma once
// Helpers for the monitor link tests: frames as bytes, and waiting on the main thread while
// the reader hands events over.

#include "TestSupport.h"
#include "link/FrameAssembler.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <initializer_list>

// A frame as the monitor sends it: start byte 0x80, header 0x00 0x7F, code, payload, 0xFF.
inline QByteArray monitorFrame(uint8_t code, std::initializer_list<uint8_t> payload = {}) {
    QByteArray bytes;
    bytes.append(char(0x80));
    bytes.append(char(0x00));
    bytes.append(char(0x7F));
    bytes.append(char(code));
    for (const uint8_t b : payload)
        bytes.append(char(b));
    bytes.append(char(0xFF));
    return bytes;
}

inline TKestrelLinkMessage monitorMessage(uint8_t code, std::initializer_list<uint8_t> payload) {
    TKestrelLinkMessage m;
    m.Head0 = 0x80;
    m.Head2 = 0x7F;
    m.Code = code;
    int i = 0;
    for (const uint8_t b : payload)
        m.Payload[i++] = b;
    m.Length = uint8_t(i);
    return m;
}

// Serves events for a while (to show that something does not happen).
inline void serveFor(int ms) {
    waitUntil([] { return false; }, ms);
}
