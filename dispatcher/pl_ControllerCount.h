#pragma once
// The program's count of live dispatchers and the sequence their numbers are taken from.

class pl_ControllerCount
{
public:
    // A dispatcher is made: counted, and its number, one more than the last one given.
    static int add()
    {
        ++liveCount;
        return ++sequence;
    }
    static void remove() { --liveCount; }
    static int live() { return liveCount; }
    // The number the last dispatcher was given.
    static int lastNumber() { return sequence; }
    // The sequence starts again; the live count stays as the dispatchers' lives keep it.
    static void reset() { sequence = 0; }

private:
    static inline int liveCount = 0;
    static inline int sequence = 0;
};
