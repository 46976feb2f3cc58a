#pragma once

// Marks the plug-in's two exported classes; everything else stays hidden.
#if defined(_WIN32)
#if defined(ORVEX_STL_BUILD)
#define ORVEX_STL_EXPORT __declspec(dllexport)
#else
#define ORVEX_STL_EXPORT __declspec(dllimport)
#endif
#else
#define ORVEX_STL_EXPORT __attribute__((visibility("default")))
#endif
