#pragma once
// The film's state as one flat byte record, for snapshots of a moment. Every holder of state
// lists its fields once, in one `keepState(StateArchive&)`, and the same list writes them into a
// record and reads them back out of it, so that what is saved and what is restored cannot drift
// apart. Only plain values go in: no pointers, no GL names.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Values kept as their bytes. GLM's vectors and matrices declare their own assignment, so the
// compiler does not call them trivially copyable, but they are plain bytes all the same.
template <typename T>
inline constexpr bool kPlainValue =
    std::is_trivially_destructible_v<T> && std::is_standard_layout_v<T> && !std::is_pointer_v<T>;

class StateArchive {
public:
    // An empty record that the fields are written into.
    static StateArchive writing() { return StateArchive(nullptr); }
    // The fields are read back, in the order they were written, from `record`.
    static StateArchive reading(const std::vector<uint8_t>& record) { return StateArchive(&record); }

    bool isReading() const { return source != nullptr; }
    // A read that ran past the record's end, or met a length it could not take: the record
    // does not belong to these holders (nothing further is read).
    bool failed() const { return broken; }
    // The record written so far.
    const std::vector<uint8_t>& record() const { return written; }

    template <typename T>
    void io(T& value)
    {
        static_assert(kPlainValue<T>, "only plain values are kept");
        bytes(&value, sizeof(T));
    }
    template <typename T, typename... More>
    void io(T& first, More&... more)
    {
        io(first);
        (io(more), ...);
    }
    template <typename T>
    void io(std::vector<T>& values)
    {
        static_assert(kPlainValue<T>, "only plain values are kept");
        if (length(values, sizeof(T)) && !values.empty())
            bytes(values.data(), values.size() * sizeof(T));
    }
    void io(std::vector<bool>& values)
    {
        if (!length(values, sizeof(bool)))
            return;
        for (size_t i = 0; i < values.size(); ++i) {
            bool b = values[i];
            io(b);
            values[i] = b;
        }
    }
    void io(std::string& text)
    {
        if (length(text, 1) && !text.empty())
            bytes(text.data(), text.size());
    }

private:
    explicit StateArchive(const std::vector<uint8_t>* record) : source(record) {}

    void bytes(void* data, size_t size)
    {
        if (!isReading()) {
            const auto* from = static_cast<const uint8_t*>(data);
            written.insert(written.end(), from, from + size);
            return;
        }
        if (broken || at + size > source->size()) {
            broken = true;
            return;
        }
        std::memcpy(data, source->data() + at, size);
        at += size;
    }
    // Writes a container's length, or reads it back and resizes the container to it; false when
    // the record cannot hold that many elements of elementSize bytes.
    template <typename Container>
    bool length(Container& container, size_t elementSize)
    {
        uint64_t n = container.size();
        bytes(&n, sizeof n);
        if (!isReading())
            return true;
        if (broken || n > (source->size() - at) / elementSize) {
            broken = true;
            return false;
        }
        container.resize(static_cast<size_t>(n));
        return true;
    }

    const std::vector<uint8_t>* source;
    std::vector<uint8_t> written;
    size_t at = 0;
    bool broken = false;
};
