// Writes to a store until it is killed, for the crash test in key_value_store_test.cpp.
//
//   store_writer <store file> <first sequence number>
//
// Writes one byte 'R' to standard output once the store is open, then for seq = first,
// first + 1, ... writes key "k<seq % 50>": seq % 3 == 0 the int seq, 1 the float seq, 2 the string
// "k<i>:#<seq>" followed by (seq % 7) * 700 dots, so some values spill over several pages. After
// each write returns it reports seq (a native long) on standard output, so the test knows which
// writes were done when it killed the writer.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include <unistd.h>

#include "engine/prefs/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer <store file> <first sequence number>\n");
        return 2;
    }
    try {
        auto store = engine::KeyValueStore::Open(argv[1]);
        if (store->MovedAsideTo()) {
            std::fprintf(stderr, "store_writer: the store was unreadable\n");
            return 3;
        }
        // Unbuffered, so no report is still in this process when it is killed.
        auto report = [](const void* bytes, std::size_t size) {
            return ::write(STDOUT_FILENO, bytes, size) == static_cast<ssize_t>(size);
        };
        if (!report("R", 1))
            return 7;

        // Stops on its own in case the test that should kill it has died.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (long seq = std::stol(argv[2]); std::chrono::steady_clock::now() < deadline; ++seq) {
            const std::string key = "k" + std::to_string(seq % 50);
            switch (seq % 3) {
                case 0:
                    store->SetInt(key, static_cast<int>(seq));
                    break;
                case 1:
                    store->SetFloat(key, static_cast<float>(seq));
                    break;
                default:
                    store->SetString(key,
                                     key + ":#" + std::to_string(seq) +
                                         std::string(static_cast<std::size_t>(seq % 7) * 700, '.'));
                    break;
            }
            if (store->PendingWrites() != 0) {
                std::fprintf(stderr, "store_writer: a write failed\n");
                return 4;
            }
            if (!report(&seq, sizeof seq))
                return 7;
        }
        return 5;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_writer: %s\n", e.what());
        return 6;
    }
}
