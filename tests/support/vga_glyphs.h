// Glyphs of the VGA font as the tests expect to see them drawn, in 8-dot cells of
// 16 lines, "#" for a dot of ink and "." for paper, a line end after each line.
#pragma once

inline const char VgaCapitalA[] =
    "........\n"
    "........\n"
    "...#....\n"
    "..###...\n"
    ".##.##..\n"
    "##...##.\n"
    "##...##.\n"
    "#######.\n"
    "##...##.\n"
    "##...##.\n"
    "##...##.\n"
    "##...##.\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n";
