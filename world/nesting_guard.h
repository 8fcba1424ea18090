#pragma once
// A guard for runs that the data can make call themselves: an item's
// command list that takes the item again, a flow that starts itself before
// the stage starts. While a run of an object goes on the object is not
// entered again, and at most Depth runs nest inside each other, so that no
// data recurses without end. One chain per kind of object and thread.

template <class T, int Depth> class cNestingGuard {
public:
    explicit cNestingGuard(const T& what)
    {
        if (s_Depth >= Depth) return;
        for (int i = 0; i < s_Depth; ++i)
            if (s_Running[i] == &what) return;
        s_Running[s_Depth++] = &what;
        m_Entered = true;
    }
    ~cNestingGuard()
    {
        if (m_Entered) --s_Depth;
    }
    cNestingGuard(const cNestingGuard&) = delete;
    cNestingGuard& operator=(const cNestingGuard&) = delete;

    // False when the object was running already or the runs nest too deep.
    bool Entered() const { return m_Entered; }

private:
    static thread_local inline const T* s_Running[Depth] = {};
    static thread_local inline int s_Depth = 0;
    bool m_Entered = false;
};
