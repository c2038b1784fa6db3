// Connects the official MCP client to `<executable> --mcp` over standard input and output,
// runs the protocol's handshake, lists the tools and calls each, then prints one JSON object
// with what it saw (the protocol version included). Usage: node client.mjs <executable>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { LATEST_PROTOCOL_VERSION } from "@modelcontextprotocol/sdk/types.js";

// The client hands its transport the version the server answered, once it has accepted it.
class RecordingTransport extends StdioClientTransport {
  setProtocolVersion(version) {
    this.protocolVersion = version;
  }
}

const executable = process.argv[2];
const transport = new RecordingTransport({
  command: executable,
  args: ["--mcp"],
  env: { ...process.env },
  stderr: "pipe",
});
const client = new Client({ name: "qor-mcp-test", version: "1.0.0" });
await client.connect(transport);
const listed = await client.listTools();
const spoken = await client.callTool({ name: "speak", arguments: { text: "hello" } });
const asked = await client.callTool({ name: "ask_user_by_voice", arguments: { question: "Ready?", timeout_sec: 5 } });
const unknown = await client.callTool({ name: "no_such_tool", arguments: {} });
await client.ping();
console.log(JSON.stringify({
  requestedVersion: LATEST_PROTOCOL_VERSION,
  protocolVersion: transport.protocolVersion,
  server: client.getServerVersion(),
  capabilities: client.getServerCapabilities(),
  tools: listed.tools.map((tool) => tool.name),
  spoken,
  asked,
  unknown,
}));
await client.close();
