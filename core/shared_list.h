#pragma once
// A list that its copies share until one of them changes it: a copy costs
// a reference, and the first change of a shared list gives the changer a
// list of its own. Reading never copies; every change goes through Edit()
// or a member that changes the list, so that no reading copies by mistake.
// A shared list is never changed in place: pointers into it stay good
// while any holder keeps it, and a holder that keeps pointers into its own
// list points them at its copy after a change.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T> class SharedList {
public:
    SharedList& operator=(std::vector<T> items)
    {
        m_Items = std::make_shared<std::vector<T>>(std::move(items));
        return *this;
    }

    const std::vector<T>& Items() const { return m_Items ? *m_Items : None(); }
    operator const std::vector<T>&() const { return Items(); }
    std::size_t size() const { return Items().size(); }
    bool empty() const { return Items().empty(); }
    const T& operator[](std::size_t i) const { return Items()[i]; }
    typename std::vector<T>::const_iterator begin() const { return Items().begin(); }
    typename std::vector<T>::const_iterator end() const { return Items().end(); }

    // The list to change, this holder's own: copied first while shared.
    std::vector<T>& Edit()
    {
        if (!m_Items)
            m_Items = std::make_shared<std::vector<T>>();
        else if (m_Items.use_count() > 1)
            m_Items = std::make_shared<std::vector<T>>(*m_Items);
        return *m_Items;
    }
    void push_back(T item) { Edit().push_back(std::move(item)); }
    T& emplace_back() { return Edit().emplace_back(); }
    void resize(std::size_t n) { Edit().resize(n); }
    void clear() { m_Items.reset(); }

private:
    static const std::vector<T>& None()
    {
        static const auto& none = *new const std::vector<T>();
        return none;
    }

    std::shared_ptr<std::vector<T>> m_Items; // null while nothing was put in
};
