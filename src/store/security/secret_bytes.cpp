/*
 * Manages SecretBytes buffers in libsodium's guarded allocations. Construction allocates and
 * zeroes, a move hands over the pointer and leaves the source empty, and wipe frees the block.
 * Each path that allocates calls initSodium first.
 */
#include "store/security/secret_bytes.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

void initSodium()
{
    // Safe to call from any thread and any number of times.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

SecretBytes::SecretBytes(qsizetype size)
{
    // Zero or a negative size gives a null, empty object, so copyOf of an empty array never
    // touches libsodium.
    if (size <= 0)
        return;
    initSodium();
    data_ = static_cast<unsigned char*>(sodium_malloc(static_cast<size_t>(size)));
    if (!data_)
        throw std::bad_alloc();
    // size_ is set only after the allocation succeeds, so a throw leaves nothing to free.
    size_ = size;
    sodium_memzero(data_, static_cast<size_t>(size_));
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        // The old block is freed before taking the other's pointer, so it is not lost. The self
        // check keeps a self-move from freeing its own bytes.
        wipe();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SecretBytes SecretBytes::takeFrom(QByteArray& source)
{
    // Copying comes first: if the allocation throws, `source` is left unzeroed and intact.
    SecretBytes secret = copyOf(source);
    if (!source.isEmpty())
        sodium_memzero(source.data(), static_cast<size_t>(source.size()));
    return secret;
}

SecretBytes SecretBytes::copyOf(const QByteArray& source)
{
    SecretBytes secret(source.size());
    if (!source.isEmpty())
        std::memcpy(secret.data_, source.constData(), static_cast<size_t>(source.size()));
    return secret;
}

void SecretBytes::wipe() noexcept
{
    if (!data_)
        return;
    // sodium_free zeroes the bytes before it gives the pages back.
    sodium_free(data_);
    data_ = nullptr;
    size_ = 0;
}
