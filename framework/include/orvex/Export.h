#pragma once

// Symbols of the framework library are hidden unless marked with ORVEX_API.
#if defined(_WIN32)
#if defined(ORVEX_API_BUILD)
#define ORVEX_API __declspec(dllexport)
#else
#define ORVEX_API __declspec(dllimport)
#endif
#else
#define ORVEX_API __attribute__((visibility("default")))
#endif
