/*
 * Blocks until play starts, then resets the frame clock; ESC exits the program.
 */
#pragma once

void RunStartMenu();
