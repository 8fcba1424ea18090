/*
 * Draws text ringed in a border colour, with an optional drop shadow in that colour, centred in a
 * box, and picks a text scale for a box from the text's width at scale 1.
 */
#include "tools/default_game/lettering.h"

#include <algorithm>

namespace defgame {

void drawBordered(Canvas& canvas, int x, int y, int w, int h, std::string_view text,
                  const TextStyle& style, std::uint8_t border, int thickness, int shadow)
{
    const int pad = thickness + shadow;
    Canvas word(textWidth(text, style) + 2 * pad, textHeight(style) + 2 * pad);
    drawText(word, thickness, thickness, text, style);
    word.outline(0, 0, word.width(), word.height(), border, thickness);
    if (shadow > 0) {
        Canvas dropped(word.width(), word.height());
        dropped.paste(word, shadow, shadow);
        // Only the offset copy is turned to the border colour; the word pasted on top keeps its
        // own text colour.
        dropped.recolour(0, 0, dropped.width(), dropped.height(), style.colour, border);
        dropped.paste(word, 0, 0);
        word = dropped;
    }
    canvas.paste(word, x + (w - word.width()) / 2, y + (h - word.height()) / 2);
}

TextStyle fittedStyle(std::string_view text, int w, int h, std::uint8_t colour, int maxScale)
{
    TextStyle unit{colour, 1, 1, 1};
    const int across = std::max(1, textWidth(text, unit));
    TextStyle style = unit;
    // For example, w 100 and text 20 pixels wide at scale 1 give (100 - 2) / 20 = 4, then clamped
    // to 1..maxScale.
    style.scaleX = std::clamp((w - 2) / across, 1, maxScale);
    style.scaleY = std::clamp((h - 2) / 7, 1, maxScale);
    return style;
}

} // namespace defgame
