// Export marker of the platform/ui shared library (built with hidden visibility).
#pragma once

#define QV_UI_API __attribute__((visibility("default")))
