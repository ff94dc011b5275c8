// Values fixed when the interface is built (vite.config.ts).

// The program's version, from the project line of CMakeLists.txt.
declare const __SNIBO_VERSION__: string;
