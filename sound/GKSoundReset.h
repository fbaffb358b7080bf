#pragma once

// The sound layer's one reset: every device is destroyed (which stops every voice and song, frees
// every cached sample and wave, stops the service timer and lets go of the audio output), and the
// state the devices share is put back as at start-up, the remembered primary format included.
// For tests and for a program that tears its sound down and starts it again.
void GKSoundReset();
