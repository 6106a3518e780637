// The request to end the program that a severe error posts. It takes effect when control is
// back in the message loop, which takes the request and ends with its exit code.
#pragma once

void PostQuitRequest(int exitCode);

// True once after a request was posted; exitCode receives its code.
bool TakeQuitRequest(int& exitCode);
