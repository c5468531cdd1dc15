"use strict";
// The audio worklet: plays the game's mix from the ring in the game's
// shared memory (WebSoundRing in web_backend.h: written, read, rate and
// size as 32-bit words, then 16-bit stereo samples), and tells the page the
// loudest sample it played in each tenth of a second.

const HEADER_WORDS = 4;
// At most this many frames wait in the ring: past it the oldest are
// skipped, so the sound keeps up with the picture.
const MOST_QUEUED_FRAMES = 2048;

class MixPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { memory, ring } = options.processorOptions;
    this.header = new Uint32Array(memory, ring, HEADER_WORDS);
    this.size = this.header[3];
    this.samples = new Int16Array(memory, ring + 4 * HEADER_WORDS, 2 * this.size);
    this.peak = 0;
    this.framesSinceReport = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const written = Atomics.load(this.header, 0);
    let read = Atomics.load(this.header, 1);
    if (((written - read) >>> 0) > MOST_QUEUED_FRAMES) read = (written - MOST_QUEUED_FRAMES) >>> 0;
    const available = (written - read) >>> 0;
    for (let i = 0; i < left.length; i++) {
      if (i >= available) {
        left[i] = right[i] = 0;
        continue;
      }
      const at = 2 * ((read + i) % this.size);
      left[i] = this.samples[at] / 32768;
      right[i] = this.samples[at + 1] / 32768;
      this.peak = Math.max(this.peak, Math.abs(left[i]), Math.abs(right[i]));
    }
    Atomics.store(this.header, 1, (read + Math.min(available, left.length)) >>> 0);
    this.framesSinceReport += left.length;
    if (this.framesSinceReport >= sampleRate / 10) {
      this.port.postMessage(this.peak);
      this.peak = 0;
      this.framesSinceReport = 0;
    }
    return true;
  }
}

registerProcessor("murkmoor-mix", MixPlayer);
