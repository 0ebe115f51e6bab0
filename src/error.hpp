#pragma once
// The application's error type (name plus trace of places) is defined here.
