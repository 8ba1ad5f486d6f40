#pragma once
// Size of the drawing surface in pixels; known before a surface is open so that input and cameras agree.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};
