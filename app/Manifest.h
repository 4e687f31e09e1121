#pragma once
// Every texture, shader program and model the demo uses, registered under the names by
// which the rest of the program looks them up. Each call is one loading phase.

void loadTextures();
void loadShaders();
void loadModels();
