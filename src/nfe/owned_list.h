#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nfe/recycled_blocks.h"

namespace quiral::nfe {

// An ordered list that owns its items. Items live on the heap, so a reference returned by
// add() or at() stays valid while later items are appended; clear() destroys them all.
// Copying a list copies every item. The items' memory is kept per thread for the next items
// (recycled_blocks.h).
template <typename T>
class OwnedList {
public:
    using value_type = T;

    OwnedList() = default;
    OwnedList(const OwnedList& other) { copyFrom(other); }
    OwnedList& operator=(const OwnedList& other) {
        if (this != &other) {
            items_.clear();
            copyFrom(other);
        }
        return *this;
    }
    OwnedList(OwnedList&&) noexcept = default;
    OwnedList& operator=(OwnedList&&) noexcept = default;
    ~OwnedList() = default;

    // Appends an item at its initial values and returns it.
    T& add() {
        items_.push_back(detail::makeRecycled<T>());
        return *items_.back();
    }
    void clear() noexcept { items_.clear(); }
    int count() const noexcept { return static_cast<int>(items_.size()); }
    bool empty() const noexcept { return items_.empty(); }

    // Item i, counted from 0; std::out_of_range when there is no such item.
    T& at(int i) { return *items_[checkedIndex(i)]; }
    const T& at(int i) const { return *items_[checkedIndex(i)]; }
    T& operator[](int i) { return at(i); }
    const T& operator[](int i) const { return at(i); }
    // The last item; std::out_of_range when the list is empty.
    T& back() { return at(count() - 1); }
    const T& back() const { return at(count() - 1); }

    template <typename Item, typename Base>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Item>;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        explicit Iterator(Base it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        Iterator& operator++() { ++it_; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++it_; return old; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.it_ == b.it_; }

    private:
        Base it_{};
    };
    using iterator = Iterator<T, typename std::vector<detail::RecycledPtr<T>>::iterator>;
    using const_iterator = Iterator<const T, typename std::vector<detail::RecycledPtr<T>>::const_iterator>;

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    std::size_t checkedIndex(int i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= items_.size())
            throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
        return static_cast<std::size_t>(i);
    }
    void copyFrom(const OwnedList& other) {
        items_.reserve(other.items_.size());
        for (const auto& item : other.items_) items_.push_back(detail::makeRecycled<T>(*item));
    }

    std::vector<detail::RecycledPtr<T>> items_;
};

} // namespace quiral::nfe
