#pragma once
// The user account control level the server reports with "<FORM>" START; the embedded browser
// reads it. One for the program, whichever session reported it last.

class pl_AccountControl
{
public:
    static int level() { return currentLevel; }
    static void setLevel(int level) { currentLevel = level; }
    static void reset() { currentLevel = 0; }

private:
    static inline int currentLevel = 0;
};
