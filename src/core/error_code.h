// The engine's error code: 0 until a fatal failure, never reset. Any non-zero value
// stops script stepping and ends the main loop at its next turn.
#pragma once

extern int error_code;
