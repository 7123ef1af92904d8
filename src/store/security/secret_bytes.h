#pragma once

#include <QByteArray>

// Bytes that must not outlive their use: a password as typed, a derived key.
// They live in libsodium's guarded memory (locked out of swap, fenced by
// inaccessible pages) and are zeroed when freed. A SecretBytes cannot be
// copied, only moved, so there is never a second copy to forget.
class SecretBytes {
public:
    SecretBytes() noexcept = default;
    // `size` zero bytes. Throws std::bad_alloc when no guarded memory is left.
    explicit SecretBytes(qsizetype size);
    ~SecretBytes() { wipe(); }

    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    // Moves the bytes of `source` into guarded memory and zeroes `source`,
    // which keeps its size. Other QByteArrays sharing its bytes are not
    // reached: pass the only copy.
    static SecretBytes takeFrom(QByteArray& source);
    // A guarded copy of bytes the caller keeps anyway (the start-up password
    // the data text holds).
    static SecretBytes copyOf(const QByteArray& source);

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    // Zeroes and frees the bytes now; the object is empty afterwards.
    void wipe() noexcept;

private:
    unsigned char* data_ = nullptr;
    qsizetype size_ = 0;
};

// Makes libsodium ready; every function that uses it calls this first.
// Throws std::runtime_error when the library cannot start.
void initSodium();
