// Modules that the build compiles from AssemblyScript (see vite.config.ts): their bytes.
declare module '*.ts?wasm' {
  const bytes: Uint8Array;
  export default bytes;
}
