#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace quiral::nfe::detail {

// Memory for the model's large objects (a document, an item), kept per thread for the next
// object of the same size: a folder load makes and drops them by the thousand, and blocks of
// a few kilobytes are beyond what the C library's allocator keeps at hand per thread. A block
// freed on another thread than the one that took it joins that other thread's blocks.
template <std::size_t Size, std::size_t Align>
class BlockCache {
public:
    static void* take() {
        Store& s = store();
        if (s.count > 0) return s.blocks[--s.count];
        return allocate();
    }

    static void give(void* block) noexcept {
        if (!closed()) {
            Store& s = store();
            if (s.count < kKeep) {
                s.blocks[s.count++] = block;
                return;
            }
        }
        release(block);
    }

private:
    static constexpr std::size_t kKeep = 64;
    static constexpr bool kOverAligned = Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static void* allocate() {
        if constexpr (kOverAligned) return ::operator new(Size, std::align_val_t{Align});
        else return ::operator new(Size);
    }
    // The unsized forms: clang declares the sized ones only with -fsized-deallocation.
    static void release(void* block) noexcept {
        if constexpr (kOverAligned) ::operator delete(block, std::align_val_t{Align});
        else ::operator delete(block);
    }

    // Set once the thread's blocks are gone: an object destroyed later on the thread (a static
    // one, at exit) frees its block at once.
    static bool& closed() noexcept {
        thread_local bool value = false;
        return value;
    }

    struct Store {
        void* blocks[kKeep];
        std::size_t count = 0;
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        ~Store() {
            closed() = true;
            while (count > 0) release(blocks[--count]);
        }
    };
    static Store& store() {
        thread_local Store s;
        return s;
    }
};

template <typename T>
using BlockCacheOf = BlockCache<sizeof(T), alignof(T)>;

// Destroys the object and gives its block back to the thread's cache.
template <typename T>
struct Recycle {
    void operator()(T* object) const noexcept {
        object->~T();
        BlockCacheOf<T>::give(object);
    }
};

template <typename T>
using RecycledPtr = std::unique_ptr<T, Recycle<T>>;

// make_unique over the thread's cached blocks.
template <typename T, typename... Args>
RecycledPtr<T> makeRecycled(Args&&... args) {
    void* block = BlockCacheOf<T>::take();
    try {
        return RecycledPtr<T>(::new (block) T(std::forward<Args>(args)...));
    } catch (...) {
        BlockCacheOf<T>::give(block);
        throw;
    }
}

} // namespace quiral::nfe::detail
