#pragma once

// A colour as stored in records and settings: RGBA components from 0 to 1.
struct Color {
    float red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;
};
