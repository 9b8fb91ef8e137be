// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

// A private X server for one test process. Shadows, layers and multisampling need a real OpenGL
// window, which the offscreen platform does not give; Xvfb with Mesa's software OpenGL does.
//
// Construct it before the QGuiApplication. When Xvfb can be started it points DISPLAY at it and
// selects the xcb platform; otherwise (no Xvfb, not Linux) it changes nothing and the test runs on
// whatever platform the environment chose.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};
