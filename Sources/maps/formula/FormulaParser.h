// Reading a formula: text into a tree, with the parts that depend on neither x nor mu
// folded into numbers.
#pragma once

#include "FormulaTree.h"

#include <string>

namespace expression {

struct Parsed {
    NodePtr tree;        // null when the text is no formula
    std::string message; // what is wrong, with its position
    int position = 0;    // 1-based
};

// MacRoman text: µ (0xB5) stands for mu, π (0xB9) for pi.
Parsed parse(const std::string& text);

// Parts that depend on neither x nor mu become numbers, computed as the program would.
void fold(NodePtr& n);

} // namespace expression
